/*
 * Talks to Last.fm's web API: it signs in with a token that the user grants on a web page, keeps
 * the session in the keychain, and sends scrobbles, loves and requests for listening data. The
 * operations hop to the actor's executor before they touch the session or the pending token, and
 * then go through request(), which builds, sends and decodes. Writes pass through write(), which
 * adds the session key and has the request signed; reads are unsigned GETs whose replies
 * LastFmReading converts. Objects should come from make(), which also queues the restoring of a
 * stored session.
 */
#include "LyrewaveKit/LastFm/Client/LastFmAPI.h"

#include "LyrewaveKit/LastFm/LastFmError.h"
#include "LyrewaveKit/LastFm/LastFmReading.h"
#include "LyrewaveKit/LastFm/LastFmResponses.h"
#include "LyrewaveKit/LastFm/LastFmSettings.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/Text.h"
#include "Platform/Log/Logger.h"

#include <cmath>
#include <limits>

namespace lyrewave {
namespace {

constexpr Logger logger("LyrewaveKit", "LastFm");

// Both account names are used under the current and the legacy keychain service alike. Renaming
// one would leave sign-ins already stored under it unfound.
constexpr std::string_view sessionKeyAccount = "sessionKey";
constexpr std::string_view usernameAccount = "username";

/// Whole seconds, cut toward zero; what is not finite, 0, and what does not fit, the nearest that does.
std::string wholeSeconds(double seconds) {
    if (!std::isfinite(seconds))
        return "0";
    // The largest integer, 2^63 - 1, becomes 2^63 as a double. The test below is therefore `>=`:
    // 2^63 itself does not fit, and casting it would be undefined behaviour.
    constexpr auto largest = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    if (seconds >= largest)
        return std::to_string(std::numeric_limits<std::int64_t>::max());
    // `-largest` is exactly -2^63, the smallest integer, so equality gives the right text here
    // too.
    if (seconds <= -largest)
        return std::to_string(std::numeric_limits<std::int64_t>::min());
    // 1.9 gives "1" and -1.9 gives "-1".
    return std::to_string(static_cast<std::int64_t>(std::trunc(seconds)));
}

WebURL httpsSetting(const Setting<Stored::Plain<std::string>>& setting, std::string_view what) {
    const std::string text = LastFmSettings::read(setting);
    // An address that parses but has another scheme, such as http, is turned down like an
    // unreadable one: session keys and signed parameters are sent to the API root.
    if (auto url = WebURL::parse(text); url && url->scheme() == "https")
        return *url;
    logger.error("The Last.fm %{public}s setting is no https URL: using Last.fm's own", what);
    // `absent` must itself be a valid URL, since the result is dereferenced at once.
    return *WebURL::parse(setting.absent);
}

} // namespace

const LastFmAPI::Endpoints& LastFmAPI::standardEndpoints() {
    // Read once, at the first call, and kept for the life of the process: a setting changed later
    // takes effect at the next launch.
    static const Endpoints endpoints{.apiRoot = httpsSetting(LastFmSettings::apiRoot, "API root"),
                                     .authPage =
                                         httpsSetting(LastFmSettings::authPage, "authorisation page")};
    return endpoints;
}

LastFmAPI::LastFmAPI(std::string apiKey, std::string apiSecret, std::shared_ptr<const HttpSession> session,
                     Endpoints endpoints, Keychain& keychain)
    : SerialActor("LastFmAPI"),
      apiKey_(std::move(apiKey)),
      apiSecret_(std::move(apiSecret)),
      session_(std::move(session)),
      endpoints_(std::move(endpoints)),
      keychain_(keychain) {}

// The restore is posted here and not in the constructor, because the closure needs a shared
// pointer to the finished object. Holding that pointer, it keeps the actor alive until the restore
// has run, even if the caller drops its own at once.
std::shared_ptr<LastFmAPI> LastFmAPI::make(std::string apiKey, std::string apiSecret,
                                           std::shared_ptr<const HttpSession> session, Endpoints endpoints,
                                           Keychain& keychain) {
    auto api = std::make_shared<LastFmAPI>(std::move(apiKey), std::move(apiSecret), std::move(session),
                                           std::move(endpoints), keychain);
    // First in the actor's queue, so that every operation sees the restored session.
    api->executor()->post([api] { api->restore(); });
    return api;
}

std::string LastFmAPI::sign(const Parameters& parameters) const {
    return LastFmSigning::sign(parameters, apiSecret_);
}

// Keychain

void LastFmAPI::restore() {
    // Before the loads, so that values stored under the legacy service are found in this same
    // start.
    migrateLegacyItems();
    const auto key = loadKeychainValue(sessionKeyAccount, keychainService);
    if (!key)
        return;
    // Both items are needed: a key without a name, or a name without a key, leaves the user signed
    // out.
    const auto name = loadKeychainValue(usernameAccount, keychainService);
    if (!name)
        return;
    // The subscriber flag is not stored in the keychain, so a restored session has false even
    // where the sign-in reported true.
    signedIn_ = LastFmSession{.name = *name, .key = *key, .subscriber = false};
    logger.info("Restored Last.fm session for user: %s", *name);
}

void LastFmAPI::migrateLegacyItems() {
    for (const std::string_view account : {sessionKeyAccount, usernameAccount}) {
        // A value under the current service wins, and the legacy item then stays untouched. The
        // accounts move one by one: if the key is saved but the name is not, the next start skips
        // the key and tries the name again.
        if (loadKeychainValue(account, keychainService))
            continue;
        const auto legacy = loadKeychainValue(account, legacyKeychainService);
        // The legacy item goes only once its copy is stored, so that a failed save loses no sign-in.
        if (legacy && saveKeychainValue(*legacy, account, keychainService))
            deleteKeychainValue(account, legacyKeychainService);
    }
}

std::optional<std::string> LastFmAPI::loadKeychainValue(std::string_view account, std::string_view service) {
    const KeychainRead read = keychain_.copyMatchingBlocking(service, account);
    // A missing item, a failed read and data that is not UTF-8 all come back as nothing, so
    // callers cannot tell them apart. The migration accordingly treats an unreadable current item
    // as absent and copies the legacy one over it.
    if (read.status != KeychainStatus::success || !Text::isValidUTF8(asText(read.data)))
        return std::nullopt;
    return std::string(asText(read.data));
}

// Replaces by removing first, because adding to the keychain fails where the item already exists.
// The result of the removal is ignored, as having nothing to remove is the normal case at a first
// sign-in.
bool LastFmAPI::saveKeychainValue(const std::string& value, std::string_view account,
                                  std::string_view service) {
    (void)keychain_.removeBlocking(service, account);
    const std::int32_t status = keychain_.addBlocking(service, account, asBytes(value));
    if (status != KeychainStatus::success) {
        logger.error("Failed to save to keychain: %{public}d", status);
        return false;
    }
    return true;
}

void LastFmAPI::deleteKeychainValue(std::string_view account, std::string_view service) {
    (void)keychain_.removeBlocking(service, account);
}

// Request pipeline

template <class Response>
Task<Response> LastFmAPI::request(Parameters parameters, bool isSigned, std::string httpMethod) {
    const auto method = parameters.find("method");
    // Used for the log line alone; a missing method does not stop the request.
    const std::string methodName = method == parameters.end() ? "unknown" : method->second;
    parameters.insert_or_assign("format", "json");
    // Must come after every other parameter: the signature is made from the map as it stands, so
    // one added later would not be taken into account. `api_sig` itself is not yet in the map when
    // sign() reads it.
    if (isSigned)
        parameters.insert_or_assign("api_sig", sign(parameters));

    std::optional<HttpRequest> request;
    // The same parameters travel in the query of a GET and in the form body of any other method.
    if (httpMethod == "GET") {
        const auto url = endpoints_.apiRoot.withQuery(LastFmSigning::query(parameters));
        if (!url)
            throw LastFmError::invalidResponse();
        request.emplace(*url);
    } else {
        request.emplace(endpoints_.apiRoot);
        request->method = httpMethod;
        request->headers.set("Content-Type", "application/x-www-form-urlencoded");
        request->body = toBytes(LastFmSigning::formBody(parameters));
    }
    request->idleTimeout = 60s;
    request->connectTimeout = 60s;
    // Names the API method only: the parameters may hold the session key, a token and the
    // signature.
    logger.debug("Request: %s %s", httpMethod, methodName);

    const HttpResponse response = co_await session_->send(std::move(*request));
    const int status = response.head.status;
    if (status <= 0)
        throw LastFmError::invalidResponse();
    if (status < 200 || status > 299) {
        // Last.fm's own error in the body is preferred to the bare status. A 403 whose body
        // carries error 14 becomes an API error numbered 14, which completeAuthentication() looks
        // for; a 502 with an HTML page does not decode and becomes an HTTP error of 502.
        const LastFmError failure = [&] {
            try {
                const auto reply = decodeResponse<ErrorResponse>(response.body);
                return LastFmError::apiError(reply.error, reply.message);
            } catch (const JsonError&) {
                return LastFmError::httpError(status);
            }
        }();
        logger.error("Request failed: %s", failure);
        throw LastFmError(failure);
    }
    // A reply with a 2xx status can carry an error too. Testing for it before decoding the
    // expected type lets the caller see Last.fm's number and message rather than a decoding error.
    // It relies on ordinary replies not decoding as an ErrorResponse.
    if (const auto reply = JsonDecoder{}.tryDecode<ErrorResponse>(response.body)) {
        logger.error("API error: %ld - %s", reply->error, reply->message);
        throw LastFmError::apiError(reply->error, reply->message);
    }
    try {
        co_return decodeResponse<Response>(response.body);
    } catch (const JsonError& error) {
        logger.error("Decoding error: %s", error);
        // The JSON error travels along as the cause.
        throw LastFmError::decodingError(std::current_exception());
    }
}

// The reference points into `signedIn_`, which a sign-out empties. Callers therefore copy the name
// or key that they need before they await a request.
const LastFmSession& LastFmAPI::requireSession() const {
    if (!signedIn_)
        throw LastFmError::notAuthenticated();
    return *signedIn_;
}

// Authorisation

Task<bool> LastFmAPI::isAuthenticated() {
    co_await hop();
    // No failed request clears `signedIn_`: true means that a session is held, not that Last.fm
    // still accepts it.
    co_return signedIn_.has_value();
}

Task<std::optional<std::string>> LastFmAPI::username() {
    co_await hop();
    co_return signedIn_ ? std::optional(signedIn_->name) : std::nullopt;
}

Task<WebURL> LastFmAPI::startAuthentication() {
    co_await hop();
    if (pendingToken_)
        logger.error("Overwriting pending authentication token");
    const TokenResponse answer =
        co_await request<TokenResponse>({{"method", "auth.getToken"}, {"api_key", apiKey_}}, true, "GET");
    // Set only once the answer has arrived, so a failed request leaves an earlier token in place.
    // From here on, completeAuthentication() can finish only the sign-in of this newest token.
    pendingToken_ = answer.token;
    const auto page =
        endpoints_.authPage.withQuery(LastFmSigning::query({{"api_key", apiKey_}, {"token", answer.token}}));
    if (!page)
        throw LastFmError::invalidResponse();
    logger.info("Started authentication, token: %{private}s", answer.token);
    co_return *page;
}

Task<LastFmSession> LastFmAPI::completeAuthentication() {
    co_await hop();
    // startAuthentication() must have succeeded first, and a token serves for one completed
    // sign-in: it is cleared below.
    if (!pendingToken_)
        throw LastFmError::authenticationFailed("No pending authentication token");
    const std::string token = *pendingToken_;
    std::optional<SessionResponse> answer;
    try {
        answer = co_await request<SessionResponse>(
            {{"method", "auth.getSession"}, {"api_key", apiKey_}, {"token", token}}, true, "GET");
    } catch (const LastFmError& error) {
        // Last.fm's answer for a token that the user has not granted yet.
        if (error.kind() == LastFmError::Kind::apiError && error.number() == 14)
            throw LastFmError::authenticationPending();
        // On every failure the pending token stays, so the caller can try again once the user has
        // granted access.
        throw;
    }
    LastFmSession session{.name = answer->session.name,
                          .key = answer->session.key,
                          .subscriber = answer->session.subscriber == 1};
    // Held in memory before it is saved, and the results of the saves are not used: if the
    // keychain refuses, the user is signed in for this run, but the next start does not restore
    // the session.
    signedIn_ = session;
    pendingToken_.reset();
    saveKeychainValue(session.key, sessionKeyAccount, keychainService);
    saveKeychainValue(session.name, usernameAccount, keychainService);
    logger.info("Authentication completed for user: %s", session.name);
    co_return session;
}

Task<> LastFmAPI::signOut() {
    co_await hop();
    // Signing out is local: no request tells Last.fm to end the session. Dropping the pending
    // token also means that a sign-in under way has to begin again with startAuthentication().
    signedIn_.reset();
    pendingToken_.reset();
    // The legacy items too: left behind, the next start would move them back and sign the user in.
    for (const std::string_view service : {keychainService, legacyKeychainService})
        for (const std::string_view account : {sessionKeyAccount, usernameAccount})
            deleteKeychainValue(account, service);
    logger.info("Signed out from Last.fm");
}

// Writes

template <class Response>
Task<> LastFmAPI::write(std::string method, Parameters parameters, std::string_view logLine,
                        std::string track, std::string artist) {
    // `logLine` is a view that is read after the awaits, so its text must outlive the task; the
    // callers pass string literals. The other arguments are taken by value, so the coroutine owns
    // them.
    co_await hop();
    // Throws before anything is sent when no user is signed in.
    const LastFmSession& session = requireSession();
    // These five replace entries of the same name in the caller's parameters, which therefore need
    // to hold only what is particular to the method.
    parameters.insert_or_assign("method", method);
    parameters.insert_or_assign("api_key", apiKey_);
    parameters.insert_or_assign("sk", session.key);
    parameters.insert_or_assign("artist", artist);
    parameters.insert_or_assign("track", track);
    (void)co_await request<Response>(std::move(parameters), true, "POST");
    // Reached only after a success, since request() throws otherwise. The text chooses nothing but
    // the log line, and an unknown one is logged as an unlove.
    if (logLine == "scrobble")
        logger.debug("Scrobbled: %s - %s", artist, track);
    else if (logLine == "nowPlaying")
        logger.debug("Now playing: %s - %s", artist, track);
    else if (logLine == "love")
        logger.debug("Loved: %s - %s", artist, track);
    else
        logger.debug("Unloved: %s - %s", artist, track);
}

Task<> LastFmAPI::scrobble(std::string track, std::string artist, std::optional<std::string> album,
                           Date timestamp) {
    // Fractions are cut: 1700000000.9 is sent as "1700000000".
    Parameters parameters{{"timestamp", wholeSeconds(timestamp.secondsSince1970)}};
    // An unknown album is left out altogether, not sent as empty text.
    if (album)
        parameters.emplace("album", *album);
    return write<ScrobbleResponse>("track.scrobble", std::move(parameters), "scrobble", std::move(track),
                                   std::move(artist));
}

Task<> LastFmAPI::updateNowPlaying(std::string track, std::string artist, std::optional<std::string> album,
                                   std::optional<double> duration) {
    Parameters parameters;
    if (album)
        parameters.emplace("album", *album);
    // A length of 215.7 seconds is sent as "215"; an unknown one is left out.
    if (duration)
        parameters.emplace("duration", wholeSeconds(*duration));
    return write<NowPlayingResponse>("track.updateNowPlaying", std::move(parameters), "nowPlaying",
                                     std::move(track), std::move(artist));
}

Task<> LastFmAPI::loveTrack(std::string track, std::string artist) {
    return write<EmptyResponse>("track.love", {}, "love", std::move(track), std::move(artist));
}

Task<> LastFmAPI::unloveTrack(std::string track, std::string artist) {
    return write<EmptyResponse>("track.unlove", {}, "unlove", std::move(track), std::move(artist));
}

// Reads

Task<std::vector<LastFmArtist>> LastFmAPI::similarArtists(std::string artist, std::int64_t limit) {
    // Needs no sign-in, as does similarTracks(): only the API key identifies the caller. The limit
    // is passed on as given, without a range check.
    co_await hop();
    co_return LastFmReading::similarArtists(
        co_await request<SimilarArtistsResponse>({{"method", "artist.getSimilar"},
                                                  {"api_key", apiKey_},
                                                  {"artist", artist},
                                                  {"limit", std::to_string(limit)}},
                                                 false, "GET"));
}

Task<std::vector<LastFmTrack>> LastFmAPI::similarTracks(std::string track, std::string artist,
                                                        std::int64_t limit) {
    co_await hop();
    co_return LastFmReading::similarTracks(
        co_await request<SimilarTracksResponse>({{"method", "track.getSimilar"},
                                                 {"api_key", apiKey_},
                                                 {"artist", artist},
                                                 {"track", track},
                                                 {"limit", std::to_string(limit)}},
                                                false, "GET"));
}

Task<LastFmUserInfo> LastFmAPI::userInfo() {
    co_await hop();
    // Throws when signed out, before any request, as the other reads about the user do. The
    // request itself carries just the name, neither session key nor signature.
    const std::string user = requireSession().name;
    const auto answer = co_await request<UserInfoResponse>(
        {{"method", "user.getInfo"}, {"api_key", apiKey_}, {"user", user}}, false, "GET");
    co_return LastFmReading::userInfo(answer.user);
}

Task<std::int64_t> LastFmAPI::lovedTracksCount() {
    co_await hop();
    const std::string user = requireSession().name;
    // Only the total is wanted, so the limit of 1 keeps the list in the reply to a single track
    // however many the user has loved.
    co_return LastFmReading::lovedTracksCount(co_await request<LovedTracksResponse>(
        {{"method", "user.getLovedTracks"}, {"api_key", apiKey_}, {"user", user}, {"limit", "1"}}, false,
        "GET"));
}

Task<std::vector<LastFmAlbum>> LastFmAPI::topAlbums(LastFmPeriod period, std::int64_t limit) {
    co_await hop();
    const std::string user = requireSession().name;
    // The raw value of the period goes out as it is, so it must be a name that Last.fm knows. The
    // same holds for topArtists() and topTracks().
    co_return LastFmReading::topAlbums(
        co_await request<TopAlbumsResponse>({{"method", "user.getTopAlbums"},
                                             {"api_key", apiKey_},
                                             {"user", user},
                                             {"period", std::string(rawValue(period))},
                                             {"limit", std::to_string(limit)}},
                                            false, "GET"));
}

Task<std::vector<LastFmArtist>> LastFmAPI::topArtists(LastFmPeriod period, std::int64_t limit) {
    co_await hop();
    const std::string user = requireSession().name;
    co_return LastFmReading::topArtists(
        co_await request<TopArtistsResponse>({{"method", "user.getTopArtists"},
                                              {"api_key", apiKey_},
                                              {"user", user},
                                              {"period", std::string(rawValue(period))},
                                              {"limit", std::to_string(limit)}},
                                             false, "GET"));
}

Task<std::vector<LastFmTrack>> LastFmAPI::topTracks(LastFmPeriod period, std::int64_t limit) {
    co_await hop();
    const std::string user = requireSession().name;
    co_return LastFmReading::topTracks(
        co_await request<TopTracksResponse>({{"method", "user.getTopTracks"},
                                             {"api_key", apiKey_},
                                             {"user", user},
                                             {"period", std::string(rawValue(period))},
                                             {"limit", std::to_string(limit)}},
                                            false, "GET"));
}

Task<std::vector<LastFmRecentTrack>> LastFmAPI::recentTracks(std::int64_t limit) {
    co_await hop();
    const std::string user = requireSession().name;
    // `extended` asks for fuller entries, which recentTracksPage() does not request. Both replies
    // decode as RecentTracksResponse, so that type has to accept either shape.
    co_return LastFmReading::recentTracks(
        co_await request<RecentTracksResponse>({{"method", "user.getRecentTracks"},
                                                {"api_key", apiKey_},
                                                {"user", user},
                                                {"limit", std::to_string(limit)},
                                                {"extended", "1"}},
                                               false, "GET"));
}

Task<LastFmRecentTracksPage> LastFmAPI::recentTracksPage(Date from, Date to, std::int64_t page,
                                                         std::int64_t limit) {
    co_await hop();
    const std::string user = requireSession().name;
    // Both bounds are cut to whole seconds: 100.9 to 200.9 asks for 100 to 200. To walk through
    // the pages, keep the bounds and the limit the same and raise only the page, since the
    // division into pages depends on them.
    co_return LastFmReading::recentTracksPage(
        co_await request<RecentTracksResponse>({{"method", "user.getRecentTracks"},
                                                {"api_key", apiKey_},
                                                {"user", user},
                                                {"from", wholeSeconds(from.secondsSince1970)},
                                                {"to", wholeSeconds(to.secondsSince1970)},
                                                {"page", std::to_string(page)},
                                                {"limit", std::to_string(limit)}},
                                               false, "GET"));
}

Task<LastFmTrackInfo> LastFmAPI::trackInfo(std::string track, std::string artist) {
    co_await hop();
    Parameters parameters{
        {"method", "track.getInfo"}, {"api_key", apiKey_}, {"artist", artist}, {"track", track}};
    // The name is optional here: with it, Last.fm adds the user's own figures for the track;
    // signed out, the general information still comes.
    if (signedIn_)
        parameters.emplace("username", signedIn_->name);
    const auto answer = co_await request<TrackInfoResponse>(std::move(parameters), false, "GET");
    co_return LastFmReading::trackInfo(answer.track);
}

Task<LastFmArtistInfo> LastFmAPI::artistInfo(std::string artist) {
    co_await hop();
    Parameters parameters{{"method", "artist.getInfo"}, {"api_key", apiKey_}, {"artist", artist}};
    // As in trackInfo(), being signed out leaves out the user's own figures and is no error.
    if (signedIn_)
        parameters.emplace("username", signedIn_->name);
    const auto answer = co_await request<ArtistInfoResponse>(std::move(parameters), false, "GET");
    co_return LastFmReading::artistInfo(answer.artist);
}

} // namespace lyrewave
