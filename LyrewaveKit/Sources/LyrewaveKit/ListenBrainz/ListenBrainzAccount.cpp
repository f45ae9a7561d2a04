/*
 * Keeps the ListenBrainz credentials and makes the calls that need them, all on one serial actor.
 * Public methods hop onto the actor and hand over to private ones that assume they are already
 * there. Credentials are read from the store once and then held in memory; a change goes to the
 * store first, then into memory, and is announced if the connection differs. Other work can run on
 * the actor while a call is suspended, so after a wait the code compares the tokens it used with
 * the stored ones before it changes anything.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzAccount.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "Platform/Async/Guarded.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Http/URLError.h"
#include "Platform/Text/Scalars.h"

#include <stdexcept>

namespace lyrewave {
namespace {

using namespace std::chrono_literals;
using AuthKind = ListenBrainzAuthError::Kind;

constexpr Logger logger = KitLoggers::listenBrainzAccount;
constexpr Duration requestTimeout = 60s;
/// Tokens with this much life or less are refreshed before use.
constexpr double refreshMargin = 60;

// The name is optional so that an answer without one still decodes; the sign-in then refuses it as
// an invalid token.
struct TokenValidation {
    bool valid = false;
    std::optional<std::string> userName;
    static void codingFields(auto& field, auto& self) {
        field("valid", self.valid);
        field("user_name", self.userName);
    }
};

// `refreshToken` may be absent: `requestTokens` then keeps the one it was given, if any.
// `expiresIn` is in seconds from the answer's arrival.
struct MetaBrainzTokenResponse {
    std::string accessToken;
    std::optional<std::string> refreshToken;
    double expiresIn = 0;
    static void codingFields(auto& field, auto& self) {
        field("access_token", self.accessToken);
        field("refresh_token", self.refreshToken);
        field("expires_in", self.expiresIn);
    }
};

struct MetaBrainzUserInfo {
    std::string username;
    static void codingFields(auto& field, auto& self) { field("username", self.username); }
};

// Only 2xx counts, so a redirect that reaches this point is a failure like any other.
bool isSuccess(const HttpResponse& response) {
    return response.head.status >= 200 && response.head.status <= 299;
}

ListenBrainzHTTPError httpError(const HttpResponse& response) {
    return ListenBrainzHTTPError::from(
        response.head.status, [&](std::string_view name) { return response.head.headers.value(name); },
        response.body);
}

// Throws `badURL` for text that does not parse, before anything is sent. The timeout set here
// holds for every request this account makes.
HttpRequest requestTo(const std::string& url, std::string method = "GET") {
    auto parsed = WebURL::parse(url);
    if (!parsed)
        throw URLError(URLError::badURL);
    HttpRequest request(std::move(*parsed));
    request.method = std::move(method);
    request.idleTimeout = requestTimeout;
    return request;
}

/// The request with its "Authorization" field, or none when the value could not stand in a header.
HttpRequest withAuthorization(HttpRequest request, const std::string& value) {
    (void)request.headers.set("Authorization", value);
    return request;
}

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

ListenBrainzAccount::ListenBrainzAccount(ListenBrainzConfiguration configuration,
                                         ListenBrainzCredentialStore store, ListenBrainzTransport transport,
                                         WebAuthenticationClient webAuthentication, Now now,
                                         RandomBytes randomBytes, NotificationCenter& notificationCenter,
                                         ListenBrainzLinks links)
    : SerialActor("ListenBrainzAccount"),
      configuration_(std::move(configuration)),
      store_(std::move(store)),
      transport_(std::move(transport)),
      webAuthentication_(std::move(webAuthentication)),
      now_(std::move(now)),
      randomBytes_(std::move(randomBytes)),
      notificationCenter_(notificationCenter),
      links_(std::move(links)) {}

// `hasLoaded_` is separate from the optional because "no credentials" is a valid result that
// should not be read again. If the store throws, the flag stays false and the next call tries
// again. The returned reference is to the member that `applied` replaces, so copy what is needed
// beyond a `co_await`.
const std::optional<ListenBrainzCredentials>& ListenBrainzAccount::loaded() {
    if (!hasLoaded_) {
        storedCredentials_ = store_.load();
        hasLoaded_ = true;
    }
    return storedCredentials_;
}

Task<std::optional<ListenBrainzCredentials>> ListenBrainzAccount::credentials() {
    co_await hop();
    co_return loaded();
}

Task<ListenBrainzConnection> ListenBrainzAccount::connection() {
    co_await hop();
    co_return currentConnection();
}

Task<> ListenBrainzAccount::apply(std::optional<ListenBrainzCredentials> credentials) {
    co_await hop();
    co_await applied(std::move(credentials));
}

// Changes memory only; saving or deleting is the caller's part. Setting `hasLoaded_` keeps a later
// `loaded` from overwriting the new value with the stored one.
Task<> ListenBrainzAccount::applied(std::optional<ListenBrainzCredentials> credentials) {
    const ListenBrainzConnection old = currentConnection();
    storedCredentials_ = std::move(credentials);
    hasLoaded_ = true;
    // An equal connection is not announced, although the credentials behind it may have changed.
    if (currentConnection() == old)
        co_return;
    co_await notificationCenter_.postAndWait(std::string(listenBrainzConnectionDidChange));
}

Task<> ListenBrainzAccount::markSignInLost(std::function<bool(const ListenBrainzCredentials&)> predicate) {
    co_await hop();
    co_await markedSignInLost(std::move(predicate));
}

// The predicate tells whether the credentials held now are still the ones that were refused.
// Without it, a late 401 for an old token would mark a newer sign-in as lost. Credentials already
// marked are left alone, so the loss is saved and announced once.
Task<> ListenBrainzAccount::markedSignInLost(std::function<bool(const ListenBrainzCredentials&)> predicate) {
    if (!loaded())
        co_return;
    ListenBrainzCredentials copy = *loaded();
    if (copy.needsSignIn || !predicate(copy))
        co_return;
    copy.needsSignIn = true;
    // A failed save is only logged: the mark still goes into memory, so later authorised calls
    // stop at once in this process.
    try {
        store_.save(copy);
    } catch (const std::exception& error) {
        logger.error("Couldn't persist the lost ListenBrainz sign-in: %{public}s", std::string(error.what()));
    }
    co_await applied(std::move(copy));
}

Task<ListenBrainzConnection> ListenBrainzAccount::signInWithUserToken(std::string token) {
    co_await hop();
    // Read what is stored before the new credentials replace it, so that the change is seen and posted.
    (void)loaded();
    // Pasted tokens often bring blanks or a line break at the ends; a token of nothing else is
    // refused without a request.
    const std::string trimmed(Text::trimmed(token, Text::isBlankOrLineBreak));
    if (trimmed.empty())
        throw ListenBrainzAuthError(AuthKind::invalidUserToken);
    HttpRequest request = requestTo(ListenBrainzURL::appending(configuration_.apiBase, "1/validate-token"));
    if (!request.headers.set("Authorization", "Token " + trimmed))
        throw ListenBrainzAuthError(AuthKind::invalidUserToken); // a line break inside: no token
    const HttpResponse response = co_await transport_.send(std::move(request));
    if (!isSuccess(response))
        throw httpError(response);
    const auto validation = JsonDecoder().tryDecode<TokenValidation>(response.body);
    // A successful status is not enough: the body must say that the token is valid and name its
    // user, since the name is needed for every later read.
    if (!validation || !validation->valid || !validation->userName || validation->userName->empty())
        throw ListenBrainzAuthError(AuthKind::invalidUserToken);
    ListenBrainzCredentials credentials{.authorization = ListenBrainzAuthorization::userToken(trimmed),
                                        .username = *validation->userName,
                                        .needsSignIn = false};
    // Saved before it is applied: if the store throws, memory keeps the previous credentials and
    // nothing is announced.
    store_.save(credentials);
    co_await applied(std::move(credentials));
    co_return currentConnection();
}

// Runs the authorisation code flow with PKCE: the URL carries only the challenge, and the verifier
// goes out with the code in the token exchange. Nothing is stored until the user name is known and
// ListenBrainz has accepted the token, so a failure at any step leaves the previous sign-in as it
// was.
Task<ListenBrainzConnection> ListenBrainzAccount::signInWithMetaBrainz() {
    co_await hop();
    (void)loaded();
    const PKCEPair pkce = PKCEPair::make(randomBytes_);
    const std::string state = ListenBrainzOAuth::makeState(randomBytes_);
    const std::string url = ListenBrainzOAuth::authorizationURL(configuration_, state, pkce.challenge);
    const std::string callback = co_await webAuthentication_.authenticate(url, configuration_.callbackScheme);
    // The `state` sent in the URL is passed in again here so that the callback can be matched to
    // this sign-in.
    const std::string code = ListenBrainzOAuth::code(callback, state, configuration_);
    // No fallback refresh token exists at a first exchange, so an answer without one fails.
    const ListenBrainzOAuthTokens tokens =
        co_await requestTokens({{"grant_type", "authorization_code"},
                                {"code", code},
                                {"code_verifier", pkce.verifier},
                                {"redirect_uri", configuration_.redirectURI}},
                               std::nullopt);
    const std::string username = co_await fetchUserInfo(tokens.accessToken);
    HttpRequest services = withAuthorization(
        requestTo(ListenBrainzURL::appending(configuration_.apiBase,
                                             "1/user/" + ListenBrainzURL::segment(username) + "/services")),
        "Bearer " + tokens.accessToken);
    const HttpResponse answer = co_await transport_.send(std::move(services));
    // Tested before the general status check, as 401 has its own meaning here: the MetaBrainz
    // sign-in worked, but ListenBrainz does not accept the user. The new tokens will not be
    // stored, so they are revoked first.
    if (answer.head.status == 401) {
        co_await revoked(tokens.refreshToken);
        throw ListenBrainzAuthError(AuthKind::noListenBrainzAccount);
    }
    if (!isSuccess(answer))
        throw httpError(answer);
    ListenBrainzCredentials credentials{.authorization = tokens, .username = username, .needsSignIn = false};
    store_.save(credentials);
    co_await applied(std::move(credentials));
    co_return currentConnection();
}

Task<> ListenBrainzAccount::signOut() {
    co_await hop();
    // A copy, because `applied` clears the member and the refresh token is still needed
    // afterwards.
    const std::optional<ListenBrainzCredentials> old = loaded();
    // The local sign-out comes first and does not depend on the network; the revoke afterwards is
    // a best effort. A user token has no OAuth tokens, so nothing is sent for it.
    store_.delete_();
    co_await applied(std::nullopt);
    if (old)
        if (const auto* tokens = old->authorization.oauth())
            co_await revoked(tokens->refreshToken);
}

Task<> ListenBrainzAccount::revoke(std::string refreshToken) {
    co_await hop();
    co_await revoked(std::move(refreshToken));
}

// A failed send is logged and dropped so that it cannot turn a finished sign-out into an error;
// only a cancellation reaches the caller. The logging waits until after the handlers.
Task<> ListenBrainzAccount::revoked(std::string refreshToken) {
    std::exception_ptr failure;
    try {
        (void)co_await transport_.send(
            jsonPOSTRequest(configuration_.revokeFunctionURL, {{"token", refreshToken}}));
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logger.info("ListenBrainz token revoke failed: %{public}s", describe(failure));
}

Task<> ListenBrainzAccount::submit(ListenBrainzSubmissionType type, std::vector<ListenBrainzListen> listens) {
    co_await hop();
    co_await posted(ListenBrainzSubmission::body(type, listens, configuration_.clientVersion));
}

Task<> ListenBrainzAccount::submitPlayingNow(ListenBrainzTrack track) {
    co_await hop();
    co_await posted(ListenBrainzSubmission::body(ListenBrainzSubmissionType::playingNow, track,
                                                 configuration_.clientVersion));
}

Task<> ListenBrainzAccount::postSubmission(Bytes body) {
    co_await hop();
    co_await posted(std::move(body));
}

// The last step of all three submit methods: they differ only in where the body comes from. The
// request is given as a builder because `sentAuthorized` may have to send it again with another
// token.
Task<> ListenBrainzAccount::posted(Bytes body) {
    const std::string url = ListenBrainzURL::appending(configuration_.apiBase, "1/submit-listens");
    const HttpResponse response =
        co_await sentAuthorized([url, body = std::move(body)](const std::string& authorization) {
            HttpRequest request = withAuthorization(requestTo(url, "POST"), authorization);
            (void)request.headers.set("Content-Type", "application/json");
            // Copied, not moved: a second call of the builder needs the same body.
            request.body = body;
            return request;
        });
    if (!isSuccess(response))
        throw httpError(response);
}

// Reads the playing track and the latest listens side by side and puts the playing one first. A
// failure of either fails the whole call. With `count` 5 the result holds up to 6 entries: one
// playing and five past listens.
Task<std::vector<ListenBrainzRecentListen>> ListenBrainzAccount::recentListens(std::int64_t count) {
    co_await hop();
    if (count < 0)
        throw std::invalid_argument("a negative count of recent listens");
    const std::string username = requireUsername();
    auto playing = spawnOnActor([this, username] { return getUserResource(username, "playing-now", {}); });
    auto recent = spawnOnActor([this, username, count] {
        return getUserResource(username, "listens", {{"count", std::to_string(count)}});
    });
    // Ends both reads however this call ends.
    struct Cancelling {
        TaskHandle<Bytes>& first;
        TaskHandle<Bytes>& second;
        ~Cancelling() {
            first.cancel();
            second.cancel();
        }
    } const cancelling{playing, recent};
    std::vector<ListenBrainzRecentListen> playingNow;
    std::exception_ptr failure;
    try {
        playingNow = ListenBrainzRecentListensDecoder::listens(co_await playing, links_);
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The second read is cancelled and waited for, so it is no longer running when the error
        // reaches the caller. Its own outcome is of no interest.
        recent.cancel();
        try {
            (void)co_await recent;
        } catch (...) {
            (void)0; // the first read's failure is the one reported
        }
        std::rethrow_exception(failure);
    }
    std::vector<ListenBrainzRecentListen> listens =
        ListenBrainzRecentListensDecoder::listens(co_await recent, links_);
    std::vector<ListenBrainzRecentListen> result;
    // Only the first playing entry is used; an empty list means that nothing is playing.
    if (!playingNow.empty())
        result.push_back(std::move(playingNow.front()));
    // Guards the iterator arithmetic below: the answer may hold fewer listens than asked for, and
    // any beyond `count` are dropped.
    const auto kept = std::min<std::size_t>(listens.size(), static_cast<std::size_t>(count));
    result.insert(result.end(), std::make_move_iterator(listens.begin()),
                  std::make_move_iterator(listens.begin() + static_cast<std::ptrdiff_t>(kept)));
    co_return result;
}

Task<std::int64_t> ListenBrainzAccount::listenCount() {
    co_await hop();
    const Bytes body = co_await getUserResource(requireUsername(), "listen-count", {});
    co_return ListenBrainzRecentListensDecoder::listenCount(body);
}

// Does not look at `needsSignIn`: the reads built on it send no authorisation, so they go on after
// a lost sign-in.
std::string ListenBrainzAccount::requireUsername() {
    if (!loaded())
        throw ListenBrainzAuthError(AuthKind::notSignedIn);
    return loaded()->username;
}

// The parameters are taken by value because `recentListens` runs this as separate tasks, and the
// coroutine must own what it uses after its first suspension.
Task<Bytes>
ListenBrainzAccount::getUserResource(std::string username, std::string path,
                                     std::vector<std::pair<std::string, std::string>> queryItems) {
    std::string url = ListenBrainzURL::appending(configuration_.apiBase,
                                                 "1/user/" + ListenBrainzURL::segment(username) + "/" + path);
    char separator = '?';
    // The first item follows '?', the others '&': one item "count" of 25 gives "?count=25". Names
    // and values are escaped one by one, so neither can add a separator.
    for (const auto& [name, value] : queryItems) {
        url += separator + ListenBrainzURL::segment(name) + "=" + ListenBrainzURL::segment(value);
        separator = '&';
    }
    HttpResponse response = co_await transport_.send(requestTo(url));
    if (!isSuccess(response))
        throw httpError(response);
    co_return std::move(response.body);
}

Task<HttpResponse> ListenBrainzAccount::sendAuthorized(RequestBuilder build) {
    co_await hop();
    co_return co_await sentAuthorized(std::move(build));
}

// Sends with the stored authorisation and deals with a 401. A user token cannot be renewed, so one
// 401 ends the sign-in. OAuth tokens are refreshed before use when close to expiry, and once more
// after a 401; only a second 401 ends the sign-in. Other statuses, failures included, are returned
// for the caller to judge. `build` can be called twice and must give an equal request each time
// but for the authorisation.
Task<HttpResponse> ListenBrainzAccount::sentAuthorized(RequestBuilder build) {
    const auto& stored = loaded();
    if (!stored)
        throw ListenBrainzAuthError(AuthKind::notSignedIn);
    if (stored->needsSignIn)
        throw ListenBrainzAuthError(AuthKind::signInLost);
    if (stored->authorization.userToken()) {
        // Copied before the wait: `stored` refers to the member, which another call may replace
        // meanwhile, and the predicate below must compare with what was really sent.
        const ListenBrainzAuthorization sent = stored->authorization;
        HttpResponse response = co_await transport_.send(build(sent.headerValue()));
        if (response.head.status != 401)
            co_return response;
        co_await markedSignInLost(
            [sent](const ListenBrainzCredentials& current) { return current.authorization == sent; });
        throw ListenBrainzAuthError(AuthKind::signInLost);
    }
    ListenBrainzOAuthTokens tokens = *stored->authorization.oauth();
    // With 45 seconds left the token is refreshed first, with 61 it is used as it is; exactly 60
    // still refreshes.
    if (tokens.expiresAt.secondsSince1970 - now_().secondsSince1970 <= refreshMargin)
        tokens = co_await refreshedTokens(tokens);
    HttpResponse response = co_await transport_.send(build("Bearer " + tokens.accessToken));
    if (response.head.status != 401)
        co_return response;
    // The server's refusal counts for more than the expiry date, so this refresh happens even if
    // the token looked valid. If another call has already renewed it, the newer token is returned
    // without a request.
    tokens = co_await refreshedTokens(tokens);
    response = co_await transport_.send(build("Bearer " + tokens.accessToken));
    if (response.head.status != 401)
        co_return response;
    // Marks the loss only if the refused access token is still the stored one; a sign-in or
    // refresh that finished meanwhile stays untouched. The caller gets `signInLost` either way.
    co_await markedSignInLost([sent = tokens.accessToken](const ListenBrainzCredentials& current) {
        const auto* oauth = current.authorization.oauth();
        return oauth && oauth->accessToken == sent;
    });
    throw ListenBrainzAuthError(AuthKind::signInLost);
}

// Makes sure that one stale token is refreshed once, however many calls hit it. Two calls sent
// with T1 may both get a 401: the second joins the refresh under way, or, if that has ended, finds
// T2 stored and takes it.
Task<ListenBrainzOAuthTokens> ListenBrainzAccount::refreshedTokens(ListenBrainzOAuthTokens stale) {
    if (refresh_ && refresh_->from == stale.accessToken) {
        // The handle is copied because the refresh clears `refresh_` when it ends, while this call
        // is still waiting on it.
        const TaskHandle<ListenBrainzOAuthTokens> joined = refresh_->task;
        co_return co_await joined;
    }
    const auto& stored = loaded();
    if (!stored || stored->needsSignIn || !stored->authorization.oauth())
        throw ListenBrainzAuthError(AuthKind::signInLost);
    const ListenBrainzOAuthTokens current = *stored->authorization.oauth();
    // The stale token has already been replaced, so the stored one is used instead of spending
    // another refresh.
    if (current.accessToken != stale.accessToken)
        co_return current;
    const std::string from = current.accessToken;
    // Not the caller's child: a caller that is cancelled stops waiting, and the refresh goes on for the
    // others. It clears its own record, unless a refresh of another token has replaced it.
    const TaskHandle<ListenBrainzOAuthTokens> task =
        spawnOnActor([this, refreshToken = current.refreshToken, from]() -> Task<ListenBrainzOAuthTokens> {
            std::exception_ptr failure;
            std::optional<ListenBrainzOAuthTokens> fresh;
            try {
                fresh = co_await refreshTokens(refreshToken);
            } catch (...) {
                failure = std::current_exception();
            }
            // Cleared on failure as well, so that the next call can try again instead of joining a
            // refresh that has failed.
            if (refresh_ && refresh_->from == from)
                refresh_.reset();
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*fresh);
        });
    // No `co_await` lies between the test of `refresh_` at the top and this line, so no other call
    // on the actor can start a second refresh of the same token in between.
    refresh_ = Refresh{from, task};
    co_return co_await task;
}

// Exchanges the refresh token, then stores and announces the result. Failures are sorted by what
// they mean for the user: a refused grant ends the sign-in, while all others leave the credentials
// in place for a later try.
Task<ListenBrainzOAuthTokens> ListenBrainzAccount::refreshTokens(std::string refreshToken) {
    std::optional<ListenBrainzOAuthTokens> tokens;
    std::optional<ListenBrainzHTTPError> refused;
    // The error is kept for after the handler, since C++ allows no `co_await` inside one and
    // `markedSignInLost` has to be awaited.
    try {
        tokens = co_await requestTokens({{"grant_type", "refresh_token"}, {"refresh_token", refreshToken}},
                                        refreshToken);
    } catch (const ListenBrainzHTTPError& error) {
        refused = error;
    }
    if (refused) {
        // The refresh token itself is no longer accepted, so trying again cannot help. The mark is
        // set only if that token is still the stored one.
        if (refused->oauthError == "invalid_grant") {
            co_await markedSignInLost([refreshToken](const ListenBrainzCredentials& current) {
                const auto* oauth = current.authorization.oauth();
                return oauth && oauth->refreshToken == refreshToken;
            });
            throw ListenBrainzAuthError(AuthKind::signInLost);
        }
        logger.error("ListenBrainz token refresh refused: %{public}ld %{public}s", refused->status,
                     refused->oauthError.value_or("-"));
        // A rate limit keeps its status and `retryAfter` so that the caller can wait; any other
        // refusal becomes a plain `badServerResponse`.
        if (refused->status == 429)
            throw ListenBrainzHTTPError(refused->status, refused->oauthError, refused->retryAfter);
        throw URLError(URLError::badServerResponse);
    }
    const auto& stored = loaded();
    // The account may have signed out or in again during the exchange. Saving the new tokens then
    // would bring back the old account or overwrite the new one, so they are dropped.
    if (!stored || !stored->authorization.oauth() ||
        stored->authorization.oauth()->refreshToken != refreshToken)
        throw ListenBrainzAuthError(AuthKind::signInLost);
    ListenBrainzCredentials copy = *stored;
    // Only the authorisation changes; the user name and the sign-in mark stay as stored.
    copy.authorization = *tokens;
    // As with a lost sign-in, a failed save is logged and memory still gets the new value, so this
    // process goes on with the fresh tokens.
    try {
        store_.save(copy);
    } catch (const std::exception& error) {
        logger.error("Couldn't persist refreshed ListenBrainz tokens: %{public}s", std::string(error.what()));
    }
    co_await applied(std::move(copy));
    co_return std::move(*tokens);
}

// Shared by the first exchange and the refresh; `body` decides which it is. An answer that is not
// 2xx is thrown as a `ListenBrainzHTTPError`, which `refreshTokens` catches to read the OAuth
// error.
Task<ListenBrainzOAuthTokens>
ListenBrainzAccount::requestTokens(std::map<std::string, std::string> body,
                                   std::optional<std::string> fallbackRefreshToken) {
    const HttpResponse response =
        co_await transport_.send(jsonPOSTRequest(configuration_.tokenFunctionURL, body));
    if (!isSuccess(response))
        throw httpError(response);
    const auto answer = JsonDecoder().tryDecode<MetaBrainzTokenResponse>(response.body);
    if (!answer)
        throw URLError(URLError::cannotParseResponse);
    // A server may leave the refresh token out when the old one stays in use; the fallback then
    // carries it over.
    std::optional<std::string> refreshToken =
        answer->refreshToken ? answer->refreshToken : fallbackRefreshToken;
    if (!refreshToken)
        throw URLError(URLError::cannotParseResponse);
    // The lifetime becomes an instant on this account's own clock: an answer at 1000 with 3600
    // seconds expires at 4600, and `sentAuthorized` refreshes it from 4540 on.
    co_return ListenBrainzOAuthTokens{.accessToken = answer->accessToken,
                                      .refreshToken = std::move(*refreshToken),
                                      .expiresAt =
                                          Date::since1970(now_().secondsSince1970 + answer->expiresIn)};
}

Task<std::string> ListenBrainzAccount::fetchUserInfo(std::string accessToken) {
    const HttpResponse response = co_await transport_.send(
        withAuthorization(requestTo(configuration_.userInfoURL), "Bearer " + accessToken));
    if (!isSuccess(response))
        throw httpError(response);
    const auto info = JsonDecoder().tryDecode<MetaBrainzUserInfo>(response.body);
    // An empty name is refused like an unreadable answer, since the name becomes part of the paths
    // of later requests.
    if (!info || info->username.empty())
        throw URLError(URLError::cannotParseResponse);
    co_return info->username;
}

// Every value goes out as a JSON string. Used for the token and revoke calls, which carry their
// secrets in the body and have no "Authorization" field.
HttpRequest ListenBrainzAccount::jsonPOSTRequest(const std::string& url,
                                                 const std::map<std::string, std::string>& body) const {
    HttpRequest request = requestTo(url, "POST");
    (void)request.headers.set("Content-Type", "application/json");
    Json::Object object;
    for (const auto& [name, value] : body)
        object.insert_or_assign(name, Json(value));
    try {
        request.body = Json(std::move(object)).serialize();
    } catch (const JsonError&) {
        request.body.clear(); // text that is not UTF-8: the request goes without a body
    }
    return request;
}

} // namespace lyrewave
