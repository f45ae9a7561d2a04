/*
 * Plays three HTTPS hosts at once: the listen API, the OAuth provider and the maker's token
 * service. An authorisation leaves a code, the token service trades it for an access and a refresh
 * token, and the access token then opens user info, the services list and submissions. Handlers
 * that need memory share one State and its mutex with the methods a test calls to prepare
 * accounts, script answers or read what arrived. submissionRefusal() keeps no state and judges a
 * submission by its body and the clock alone.
 */
#include "tests/support/ListenBrainz/ListenBrainzStandIn.h"

#include "Platform/Coding/Base64.h"
#include "Platform/Coding/Json.h"
#include "Platform/Crypto/Digest.h"
#include "Platform/Text/Scalars.h"

#include <algorithm>
#include <ctime>
#include <regex>

namespace lyrewave::test {
namespace {

using Fields = HttpsServer::Fields;

// Adds type and length itself, so callers pass only further fields. When the head cannot be sent,
// the body is not tried.
void respond(HttpsServer::Exchange& exchange, int status, std::string_view body, Fields fields = {},
             std::string_view type = "application/json") {
    fields.emplace_back("Content-Type", std::string(type));
    fields.emplace_back("Content-Length", std::to_string(body.size()));
    if (exchange.sendHead(status, fields))
        exchange.send(body);
}

// Gives -1 for anything but a hex digit, which decoded() uses to tell a real escape from a stray
// "%".
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string decoded(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is kept as it stands. "%3A" gives 3 * 16 + 10 =
        // 58, a colon. A "+" stays a plus, so a blank has to arrive as "%20".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            result += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::map<std::string, std::string> queryOf(std::string_view target) {
    std::map<std::string, std::string> items;
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos)
        return items;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        // For the last item find() gives npos, which the minimum turns into the rest of the query.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view item = query.substr(0, end);
        const std::size_t equals = item.find('=');
        // emplace() keeps the first value of a repeated name.
        items.emplace(decoded(item.substr(0, equals)),
                      equals == std::string_view::npos ? "" : decoded(item.substr(equals + 1)));
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return items;
}

/// The word after the first blank of "Authorization": the real service does not check the word before.
std::optional<std::string> tokenOf(const HttpsServer::Request& request) {
    const auto value = request.header("Authorization");
    if (!value)
        return std::nullopt;
    // "Token abc" and "Bearer abc" both give "abc". A value without a blank counts as no token.
    const std::size_t blank = value->find(' ');
    if (blank == std::string::npos)
        return std::nullopt;
    return value->substr(blank + 1);
}

/// Python's `str.isspace`, which `str.strip` removes.
bool isPythonSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isBlankText(const std::string& text) {
    // Works on scalars rather than bytes, since a space such as U+3000 takes several bytes in
    // UTF-8. Empty text is blank as well, because all_of() holds for an empty range.
    const std::u32string scalars = Text::scalars(text);
    return std::ranges::all_of(scalars, isPythonSpace);
}

// Each hyphen is optional by itself, so 32 hex digits in a row pass too. The expression is static,
// so it is built only once.
bool isUUID(const std::string& text) {
    static const std::regex form(
        "^[0-9a-fA-F]{8}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{12}$");
    return std::regex_match(text, form);
}

// Gives the first reason to refuse the metadata, or nothing when it passes. The order matters: the
// loop over `info` at the end dereferences its object without a check, relying on the test further
// up.
std::optional<std::string> trackRefusal(const Json& metadata) {
    const auto* object = metadata.getIf<Json::Object>();
    if (!object)
        return "track_metadata is not an object";
    for (const std::string_view key : {"track_name", "artist_name"}) {
        const Json* value = metadata.find(key);
        const auto* text = value ? value->getIf<std::string>() : nullptr;
        if (!text || isBlankText(*text))
            return std::string(key) + " missing or empty";
    }
    // Absent or null is accepted here, unlike for the two names above.
    if (const Json* release = metadata.find("release_name");
        release && !release->isNull() && !release->getIf<std::string>())
        return "release_name is not text";
    const Json* info = metadata.find("additional_info");
    if (!info || info->isNull())
        return std::nullopt;
    if (!info->getIf<Json::Object>())
        return "additional_info is not an object";
    const Json* milliseconds = info->find("duration_ms");
    const Json* seconds = info->find("duration");
    // The two exclude each other even when both are valid.
    if (milliseconds && seconds)
        return "both durations";
    if (milliseconds) {
        // Only a whole number counts, so 1000.0 read as a double is refused. The upper bound is
        // that of `duration`, in milliseconds.
        const auto* value = milliseconds->getIf<std::int64_t>();
        if (!value || *value < 1 || *value > 2'073'600'000)
            return "duration_ms out of range";
    }
    if (seconds) {
        const auto* whole = seconds->getIf<std::int64_t>();
        const auto* fraction = seconds->getIf<double>();
        // Whole and fractional seconds are both accepted, so 0.5 passes. Anything else becomes -1
        // and fails the range check, which is written so that a NaN fails too.
        const double value = whole ? static_cast<double>(*whole) : fraction ? *fraction : -1;
        if (!(value > 0 && value <= 2'073'600))
            return "duration out of range";
    }
    // Null is no array, so `tags` must be left out rather than sent as null.
    if (const Json* tags = info->find("tags")) {
        const auto* array = tags->getIf<Json::Array>();
        if (!array || array->size() > 50)
            return "too many tags";
        for (const Json& tag : *array) {
            const auto* text = tag.getIf<std::string>();
            // The length counts scalars, not bytes: 64 letters of two bytes each still pass.
            if (!text || Text::scalars(*text).size() > 64)
                return "a tag too long";
        }
    }
    for (const auto& [key, value] : *info->getIf<Json::Object>()) {
        if (!key.ends_with("_mbid") && !key.ends_with("_mbids"))
            continue;
        // Under either ending the value may be one text or an array of them. Both become one list,
        // so a single check serves; an empty array passes, while null or empty text is refused.
        std::vector<const Json*> values;
        if (const auto* many = value.getIf<Json::Array>())
            for (const Json& each : *many)
                values.push_back(&each);
        else
            values.push_back(&value);
        for (const Json* each : values) {
            const auto* text = each->getIf<std::string>();
            if (!text || !isUUID(*text))
                return "an MBID that is no UUID";
        }
    }
    return std::nullopt;
}

} // namespace

// Gives the status and reason of the first broken rule, or nothing when the body is acceptable.
// The submission handler relies on this: after a pass it reads `listen_type` and `payload` without
// checking them again.
std::optional<std::pair<int, std::string>> submissionRefusal(std::string_view body) {
    const auto refused = [](std::string reason) { return std::optional(std::pair(400, std::move(reason))); };
    // The one refusal with status 413; `refused` gives 400 for the rest.
    if (body.size() > 10'240'000)
        return std::pair(413, std::string("payload too large"));
    // Finds both the written escape and a raw zero byte. It searches the unparsed text, so the
    // escape is refused wherever it stands, in a key as well as in a value.
    if (body.find("\\u0000") != std::string_view::npos || body.find('\0') != std::string_view::npos)
        return refused("U+0000");
    Json document;
    try {
        document = Json::parse(asBytes(body));
    } catch (const JsonError&) {
        return refused("not UTF-8 JSON");
    }
    const Json* type = document.find("listen_type");
    const Json* payload = document.find("payload");
    if (!type || !payload || !type->getIf<std::string>())
        return refused("payload or listen_type missing");
    const std::string& listenType = *type->getIf<std::string>();
    if (listenType != "single" && listenType != "playing_now" && listenType != "import")
        return refused("unknown listen type");
    const auto* listens = payload->getIf<Json::Array>();
    if (!listens || listens->empty())
        return refused("empty payload");
    // Past this line only an "import" can hold several listens, so the limit of 1000 concerns
    // imports alone.
    if (listenType != "import" && listens->size() > 1)
        return refused("more than one listen");
    if (listens->size() > 1000)
        return refused("more than 1000 listens");
    // The allowance is shared: two listens may take 20480 bytes together, however unevenly they
    // split them.
    if (body.size() > listens->size() * 10240)
        return refused("body too large for its listens");
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    for (const Json& listen : *listens) {
        const auto* object = listen.getIf<Json::Object>();
        if (!object)
            return refused("a listen that is no object");
        // A "playing_now" listen may hold `track_metadata` alone, so even a `listened_at` is
        // refused there. The other types may hold both.
        for (const auto& [key, value] : *object)
            if (key != "track_metadata" && (listenType == "playing_now" || key != "listened_at"))
                return refused("unexpected key " + key);
        if (listenType != "playing_now") {
            const Json* at = listen.find("listened_at");
            const auto* seconds = at ? at->getIf<std::int64_t>() : nullptr;
            // Whole Unix seconds, up to an hour ahead of this machine's clock. A present-day time
            // in milliseconds is far above that and is refused.
            if (!seconds || *seconds < 1'033'430'400 || *seconds > now + 3600)
                return refused("listened_at out of range");
        }
        const Json* metadata = listen.find("track_metadata");
        if (!metadata || metadata->isNull())
            return refused("track_metadata missing");
        if (auto reason = trackRefusal(*metadata))
            return refused(std::move(*reason));
    }
    return std::nullopt;
}

// What the handlers and the test share. The members are guarded by `mutex`; issue() and userOf()
// do not lock it, so their callers must hold it already.
struct ListenBrainzStandIn::State {
    struct OAuthUser {
        std::string name;
        bool hasListenBrainz = true;
    };
    // What an authorisation leaves for the token request to compare. A used code stays in the map
    // with `isUsed` set, so a second exchange finds it and fails.
    struct Code {
        std::string challenge;
        std::string redirect;
        std::string user;
        bool isUsed = false;
    };

    mutable std::mutex mutex;
    // Signals both the arrival of a token request and the end of holding, so each waiter needs a
    // predicate of its own.
    std::condition_variable changed;
    // Token to user name. "/1/validate-token" knows only these, while submissions accept the
    // access tokens below as well.
    std::map<std::string, std::string> userTokens;
    std::map<std::string, OAuthUser> accessTokens;
    std::map<std::string, std::string> refreshTokens;
    std::vector<OAuthUser> oauthUsers;
    std::map<std::string, Code> codes;
    std::vector<Submission> submissions;
    std::vector<HttpsServer::Request> tokenRequests;
    std::vector<std::string> revoked;
    // Answers taken from the front, one for each token request, ahead of the normal handling.
    std::vector<Scripted> tokenScript;
    // How many more submissions get a 429; `resetIn` is the number of seconds those replies
    // announce.
    int rateLimited = 0;
    int resetIn = 0;
    // Counts submissions with a missing or unknown token and those with an unacceptable body, but
    // not the rate-limited ones.
    int refused = 0;
    int authorisations = 0;
    int issued = 0;
    // Only told to the client as `expires_in`; no token here runs out by itself.
    double tokenLifetime = 3600;
    bool isHolding = false;

    // Registers a new pair for the user and gives the JSON that hands it out. The running number
    // keeps the names apart: the third call gives "access-3" and "refresh-3". Earlier access
    // tokens stay valid.
    std::string issue(const std::string& user, bool hasListenBrainz) {
        ++issued;
        const std::string access = "access-" + std::to_string(issued);
        const std::string refresh = "refresh-" + std::to_string(issued);
        accessTokens[access] = {user, hasListenBrainz};
        refreshTokens[refresh] = user;
        return "{\"access_token\":\"" + access + "\",\"refresh_token\":\"" + refresh +
               "\",\"expires_in\":" + std::to_string(tokenLifetime) + ",\"token_type\":\"Bearer\"}";
    }
    // Looks among the user tokens first, then among the OAuth access tokens, so a submission may
    // carry either kind.
    std::optional<std::string> userOf(const std::string& token) const {
        if (const auto found = userTokens.find(token); found != userTokens.end())
            return found->second;
        if (const auto found = accessTokens.find(token); found != accessTokens.end())
            return found->second.name;
        return std::nullopt;
    }
};

ListenBrainzStandIn::ListenBrainzStandIn(const TestAuthority& authority)
    : state_(std::make_shared<State>()),
      api_(std::make_unique<HttpsServer>(authority, std::vector<std::string>{std::string(apiHost)})),
      metaBrainz_(authority, {std::string(metaBrainzHost)}),
      maker_(authority, {std::string(makerHost)}) {
    // Handlers capture this copy rather than `this`, so each keeps the State alive by itself.
    const auto state = state_;

    api_->handle("/1/validate-token", [state](HttpsServer::Exchange& exchange) {
        const auto token = tokenOf(exchange.request());
        if (!token)
            return respond(exchange, 400,
                           R"({"code":400,"error":"You need to provide an Authorization token."})");
        const std::lock_guard guard(state->mutex);
        // An unknown token still gets a 200, with `valid` false; only a missing one is an error.
        // The lock is held to the end because `found` points into the map.
        const auto found = state->userTokens.find(*token);
        if (found == state->userTokens.end())
            return respond(exchange, 200, R"({"code":200,"message":"Token invalid.","valid":false})");
        // Serialising the name as JSON adds the quotes and escapes whatever needs it.
        respond(exchange, 200,
                R"({"code":200,"message":"Token valid.","valid":true,"user_name":)" +
                    std::string(asText(Json(found->second).serialize())) + "}");
    });

    api_->handle("/1/submit-listens", [state](HttpsServer::Exchange& exchange) {
        const HttpsServer::Request& request = exchange.request();
        // Token, rate limit and body are checked in this order. A call with a wrong token
        // therefore uses up no rate-limited answer, and a rate-limited one is neither judged nor
        // stored.
        std::unique_lock guard(state->mutex);
        const auto token = tokenOf(request);
        if (!token || !state->userOf(*token)) {
            ++state->refused;
            guard.unlock();
            return respond(exchange, 401, R"({"code":401,"error":"Invalid authorization token."})");
        }
        if (state->rateLimited > 0) {
            --state->rateLimited;
            const std::string resetIn = std::to_string(state->resetIn);
            guard.unlock();
            return respond(exchange, 429, "Too Many Requests",
                           {{"X-RateLimit-Limit", "30"},
                            {"X-RateLimit-Remaining", "0"},
                            {"X-RateLimit-Reset", std::to_string(std::time(nullptr) + state->resetIn)},
                            {"X-RateLimit-Reset-In", resetIn}},
                           "text/plain");
        }
        if (const auto refusal = submissionRefusal(request.body)) {
            ++state->refused;
            guard.unlock();
            return respond(exchange, refusal->first,
                           "{\"code\":" + std::to_string(refusal->first) +
                               ",\"error\":" + std::string(asText(Json(refusal->second).serialize())) + "}");
        }
        // Parsed a second time, because submissionRefusal() gives back no document. Its pass
        // guarantees that the lookups below find their values.
        const Json document = Json::parse(asBytes(request.body));
        state->submissions.push_back({.listenType = *document.find("listen_type")->getIf<std::string>(),
                                      .authorization = request.header("Authorization").value_or(""),
                                      .body = request.body,
                                      .listens = document.find("payload")->getIf<Json::Array>()->size()});
        // Unlocked before the reply, so that a slow client does not hold up the other handlers or
        // the test.
        guard.unlock();
        respond(exchange, 200, R"({"status":"ok"})");
    });

    metaBrainz_.handle("/oauth2/authorize", [state](HttpsServer::Exchange& exchange) {
        const auto query = queryOf(exchange.request().target);
        const auto value = [&](const std::string& name) {
            const auto found = query.find(name);
            return found == query.end() ? std::string() : found->second;
        };
        const std::string redirect = "https://" + std::string(makerHost) + "/listenbrainz/callback";
        // Seven names are checked and the query must have exactly seven, so neither a missing nor
        // an additional parameter passes. An S256 challenge is 32 bytes in base64url without
        // padding, which makes 43 characters.
        const bool isValid = query.size() == 7 && value("response_type") == "code" &&
                             value("client_id") == clientID && value("redirect_uri") == redirect &&
                             value("scope") == "profile listenbrainz:submit-listens" &&
                             value("state").size() == 43 && value("code_challenge").size() == 43 &&
                             value("code_challenge_method") == "S256";
        std::unique_lock guard(state->mutex);
        // At least one OAuth user must have been added, since the code is made out to the first.
        if (!isValid || state->oauthUsers.empty()) {
            guard.unlock();
            return respond(exchange, 400, R"({"error":"invalid_request"})");
        }
        ++state->authorisations;
        const std::string code = "code-" + std::to_string(state->authorisations);
        // There is no page to log in on: the first user added counts as having agreed. The
        // challenge and the redirect are kept for the token request, which must match both.
        state->codes[code] = {value("code_challenge"), redirect, state->oauthUsers.front().name};
        guard.unlock();
        // The client gets its own `state` back, by which it can match the answer to its request.
        respond(exchange, 302, "", {{"Location", redirect + "?code=" + code + "&state=" + value("state")}});
    });

    metaBrainz_.handle("/oauth2/userinfo", [state](HttpsServer::Exchange& exchange) {
        const auto token = tokenOf(exchange.request());
        const std::lock_guard guard(state->mutex);
        // A missing token takes the same way as an unknown one: both leave `found` at the end and
        // get the 401.
        const auto found = token ? state->accessTokens.find(*token) : state->accessTokens.end();
        if (found == state->accessTokens.end())
            return respond(exchange, 401, R"({"error":"invalid_token"})");
        respond(exchange, 200,
                "{\"sub\":\"" + found->second.name +
                    "\",\"username\":" + std::string(asText(Json(found->second.name).serialize())) + "}");
    });

    maker_.handle("/listenbrainz/callback", [](HttpsServer::Exchange& exchange) {
        const std::string& target = exchange.request().target;
        const std::size_t question = target.find('?');
        const std::string query = question == std::string::npos ? "" : target.substr(question);
        respond(exchange, 302, "", {{"Location", "lyrewave://listenbrainz-auth" + query}});
    });

    maker_.handle("/api/listenbrainz/token", [state](HttpsServer::Exchange& exchange) {
        std::unique_lock guard(state->mutex);
        // Recorded and announced before any holding, so waitForTokenRequests() also sees a request
        // that is still held back.
        state->tokenRequests.push_back(exchange.request());
        state->changed.notify_all();
        // Waiting gives up the mutex, so releaseTokenRequests() can get in. After 30 seconds the
        // request goes on even if nothing has released it.
        state->changed.wait_for(guard, std::chrono::seconds(30), [&] { return !state->isHolding; });
        // A scripted answer goes out without a look at the body, so it uses up neither a code nor
        // a refresh token.
        if (!state->tokenScript.empty()) {
            const Scripted answer = state->tokenScript.front();
            state->tokenScript.erase(state->tokenScript.begin());
            guard.unlock();
            return respond(exchange, answer.status, answer.body, answer.headers);
        }
        Json body;
        try {
            body = Json::parse(asBytes(exchange.request().body));
        } catch (const JsonError&) {
            guard.unlock();
            return respond(exchange, 400, R"({"error":"invalid_request"})");
        }
        // A member that is missing or is not text reads as empty.
        const auto member = [&](std::string_view key) {
            const Json* found = body.find(key);
            const auto* text = found ? found->getIf<std::string>() : nullptr;
            return text ? *text : std::string();
        };
        std::string answer;
        if (member("grant_type") == "authorization_code") {
            const auto found = state->codes.find(member("code"));
            // PKCE's S256 method: the SHA-256 of the verifier in base64url without padding. The
            // encoder's "=", "+" and "/" are changed to fit, since the challenge was sent in that
            // form.
            const std::string challenge = [&] {
                std::string text = Base64::encode(Digest::sha256(asBytes(member("code_verifier"))));
                std::erase(text, '=');
                std::ranges::replace(text, '+', '-');
                std::ranges::replace(text, '/', '_');
                return text;
            }();
            // An unknown code, a used one, another verifier and another redirect all leave
            // `answer` empty, and so look alike to the client.
            if (found != state->codes.end() && !found->second.isUsed &&
                found->second.challenge == challenge && found->second.redirect == member("redirect_uri")) {
                found->second.isUsed = true;
                // The search finds the user: codes are made out only to names from this list, and
                // nothing is ever taken off it.
                const auto user =
                    std::ranges::find(state->oauthUsers, found->second.user, &State::OAuthUser::name);
                answer = state->issue(found->second.user, user->hasListenBrainz);
            }
        } else if (member("grant_type") == "refresh_token") {
            const auto found = state->refreshTokens.find(member("refresh_token"));
            if (found != state->refreshTokens.end()) {
                // Copied before the erase, which destroys the string that `found` points to. A
                // refresh token works once; the reply brings its successor.
                const std::string user = found->second;
                state->refreshTokens.erase(found);
                answer = state->issue(user, true);
            }
        }
        guard.unlock();
        // Still empty when no grant was accepted, which includes an unknown `grant_type`.
        if (answer.empty())
            return respond(exchange, 400, R"({"error":"invalid_grant"})");
        respond(exchange, 200, answer);
    });

    maker_.handle("/api/listenbrainz/revoke", [state](HttpsServer::Exchange& exchange) {
        std::unique_lock guard(state->mutex);
        Json body;
        try {
            body = Json::parse(asBytes(exchange.request().body));
        } catch (const JsonError&) {
            guard.unlock();
            return respond(exchange, 400, R"({"error":"invalid_request"})");
        }
        const Json* token = body.find("token");
        // A token is recorded whether or not it is known here, and the reply is a 200 either way.
        if (token && token->getIf<std::string>()) {
            state->revoked.push_back(*token->getIf<std::string>());
            state->refreshTokens.erase(*token->getIf<std::string>());
        }
        guard.unlock();
        respond(exchange, 200, "{}");
    });
}

ListenBrainzStandIn::~ListenBrainzStandIn() {
    // A token request may still be held back; this lets it go on instead of waiting out its 30
    // seconds.
    releaseTokenRequests();
}

std::vector<std::string> ListenBrainzStandIn::connectTo() const {
    std::vector<std::string> entries = {metaBrainz_.connectTo(metaBrainzHost), maker_.connectTo(makerHost)};
    // After stopListenBrainz() there is no API server, so its entry is left out.
    if (api_)
        entries.push_back(api_->connectTo(apiHost));
    return entries;
}

void ListenBrainzStandIn::addUserToken(const std::string& token, const std::string& username) {
    const std::lock_guard guard(state_->mutex);
    state_->userTokens[token] = username;
}

// Adds a path to the API server, so it must come before stopListenBrainz(). The first user added
// is the one that authorisations are made out to.
void ListenBrainzStandIn::addOAuthUser(const std::string& username, bool hasListenBrainz) {
    const std::lock_guard guard(state_->mutex);
    state_->oauthUsers.push_back({username, hasListenBrainz});
    const auto state = state_;
    api_->handle("/1/user/" + username + "/services", [state](HttpsServer::Exchange& exchange) {
        const auto token = tokenOf(exchange.request());
        const std::unique_lock lock(state->mutex);
        const auto found = token ? state->accessTokens.find(*token) : state->accessTokens.end();
        // A token whose user lacks ListenBrainz gets the same 401 as an unknown one.
        if (found == state->accessTokens.end() || !found->second.hasListenBrainz)
            return respond(exchange, 401, R"({"code":401,"error":"Invalid authorization token."})");
        respond(exchange, 200, R"({"services":[]})");
    });
}

// Needs the API server as well, so it cannot follow stopListenBrainz(). `listens` and `playingNow`
// go out as given and must already be JSON.
void ListenBrainzStandIn::setUserResources(const std::string& username, std::string listens,
                                           std::string playingNow, std::int64_t listenCount) {
    const std::string base = "/1/user/" + username;
    api_->handle(base + "/listens", [listens](HttpsServer::Exchange& exchange) {
        const auto query = queryOf(exchange.request().target);
        // `count` may be left out, but when present it must be digits only: "-1" and an empty
        // value get the 400. It does not shorten the reply, which is the same text for each valid
        // request.
        if (const auto count = query.find("count"); count != query.end())
            if (count->second.empty() || count->second.find_first_not_of("0123456789") != std::string::npos)
                return respond(exchange, 400, R"({"code":400,"error":"count must be a positive integer"})");
        respond(exchange, 200, listens);
    });
    api_->reply(base + "/playing-now",
                {.status = 200, .headers = {{"Content-Type", "application/json"}}, .body = playingNow});
    api_->reply(base + "/listen-count",
                {.status = 200,
                 .headers = {{"Content-Type", "application/json"}},
                 .body = R"({"payload":{"count":)" + std::to_string(listenCount) + "}}"});
}

// Registers a pair as if it had been handed out earlier, with no code and no token request, so a
// test can begin with a connected account.
void ListenBrainzStandIn::issueTokens(const std::string& username, const std::string& accessToken,
                                      const std::string& refreshToken) {
    const std::lock_guard guard(state_->mutex);
    state_->accessTokens[accessToken] = {username, true};
    state_->refreshTokens[refreshToken] = username;
}

// The token may be of any of the three kinds; erasing one that is not there does nothing.
void ListenBrainzStandIn::forgetToken(const std::string& token) {
    const std::lock_guard guard(state_->mutex);
    state_->accessTokens.erase(token);
    state_->userTokens.erase(token);
    state_->refreshTokens.erase(token);
}

// Each submission with a known token takes one off `count`; after that they are judged by their
// bodies again.
void ListenBrainzStandIn::limitRate(int count, int resetIn) {
    const std::lock_guard guard(state_->mutex);
    state_->rateLimited = count;
    state_->resetIn = resetIn;
}

// Replaces answers that are still waiting rather than adding to them.
void ListenBrainzStandIn::scriptTokenAnswers(std::vector<Scripted> answers) {
    const std::lock_guard guard(state_->mutex);
    state_->tokenScript = std::move(answers);
}

void ListenBrainzStandIn::holdTokenRequests() {
    const std::lock_guard guard(state_->mutex);
    state_->isHolding = true;
}

void ListenBrainzStandIn::releaseTokenRequests() {
    const std::lock_guard guard(state_->mutex);
    state_->isHolding = false;
    // The flag changes under the mutex, so a handler about to wait cannot miss this. All waiters
    // are woken, since several requests may be held.
    state_->changed.notify_all();
}

// `count` is a total since the start, not since this call, so it may be met at once. False when 30
// seconds pass first.
bool ListenBrainzStandIn::waitForTokenRequests(int count) {
    std::unique_lock guard(state_->mutex);
    return state_->changed.wait_for(guard, std::chrono::seconds(30),
                                    [&] { return static_cast<int>(state_->tokenRequests.size()) >= count; });
}

// Holds for tokens issued from now on; a reply already sent keeps the lifetime it announced.
void ListenBrainzStandIn::setTokenLifetime(double seconds) {
    const std::lock_guard guard(state_->mutex);
    state_->tokenLifetime = seconds;
}

// Ends the API server alone; the two other hosts and the State go on. The server's own record of
// requests goes with it, so apiRequests() must be read before this and is empty afterwards.
void ListenBrainzStandIn::stopListenBrainz() {
    api_.reset();
}

// A copy made under the lock, so a test can go through it while handlers add more. The other lists
// kept in the State are read the same way.
std::vector<ListenBrainzStandIn::Submission> ListenBrainzStandIn::submissions() const {
    const std::lock_guard guard(state_->mutex);
    return state_->submissions;
}

std::vector<HttpsServer::Request> ListenBrainzStandIn::apiRequests() const {
    return api_ ? api_->requests() : std::vector<HttpsServer::Request>{};
}

std::vector<HttpsServer::Request> ListenBrainzStandIn::tokenRequests() const {
    const std::lock_guard guard(state_->mutex);
    return state_->tokenRequests;
}

std::vector<std::string> ListenBrainzStandIn::revokedTokens() const {
    const std::lock_guard guard(state_->mutex);
    return state_->revoked;
}

int ListenBrainzStandIn::refusedSubmissions() const {
    const std::lock_guard guard(state_->mutex);
    return state_->refused;
}

// Counts only the requests that were given a code, not those answered with "invalid_request".
int ListenBrainzStandIn::authorisations() const {
    const std::lock_guard guard(state_->mutex);
    return state_->authorisations;
}

} // namespace lyrewave::test
