/*
 * Builds the working client by wrapping one API actor and one raw fetcher in closures. Calls to
 * the web service's own methods go through the actor, which holds the sign-in state and uses a
 * session shared by the whole process. Raw reads and image downloads go through the fetcher on a
 * second session, so they neither wait for the actor nor touch its state. The closures own the
 * actor and the fetcher through shared pointers, so copies of the client act on the same sign-in.
 */
#include "LyrewaveKit/LastFm/Client/LastFmAPI.h"
#include "LyrewaveKit/LastFm/Client/LastFmClient.h"
#include "LyrewaveKit/LastFm/Client/LastFmRawFetcher.h"
#include "LyrewaveKit/LastFm/LastFmSettings.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Workspace/Workspace.h"

namespace lyrewave {
namespace {

// Read afresh for each session built. An unset CA file leaves the session's default in place, and
// an unset connectTo is passed on as an empty optional.
HttpSession::Settings sessionSettings() {
    HttpSession::Settings settings;
    if (const auto file = LastFmSettings::read(LastFmSettings::caFile))
        settings.caFile = Path(*file);
    settings.connectTo = LastFmSettings::read(LastFmSettings::connectTo);
    return settings;
}

/// The process's one session for the actors' calls. It lives for the rest of the process: ended among the
/// exit handlers, its thread would end after the TLS library has been cleaned up, leaving that thread's state
/// behind.
const std::shared_ptr<const HttpSession>& sharedSession() {
    // Initialised once even if several threads arrive together. Only the pointer is static, and a
    // pointer has no destructor to run at exit. Settings changed after the first call don't reach
    // this session.
    static const auto* const session =
        new std::shared_ptr<const HttpSession>(new HttpSession(sessionSettings()));
    return *session;
}

// Takes the pointer by value, so the coroutine frame keeps the actor alive while the token is
// awaited, even if the client is dropped meanwhile.
Task<WebURL> startAuthentication(std::shared_ptr<LastFmAPI> api) {
    // A failure here ends the task before any browser is opened.
    WebURL page = co_await api->startAuthentication();
    // Whether a browser came up is not the operation's concern: the page's address is given either way.
    co_await runOn(mainExecutor(), [text = page.text()] { (void)Workspace::open(text); });
    co_return page;
}

} // namespace

// Each call makes a new actor and a new fetcher, but the actors of all calls share one session.
LastFmClient LastFmClient::live(const LastFmConfiguration& configuration) {
    const auto api = LastFmAPI::make(configuration.apiKey, configuration.apiSecret, sharedSession());
    // Gets the key but not the secret, as its reads are unsigned. The root is the one the actor
    // uses by default, so both talk to the same host.
    const auto fetcher = std::make_shared<const LastFmRawFetcher>(
        configuration.apiKey, std::make_shared<const HttpSession>(sessionSettings()),
        LastFmAPI::standardEndpoints().apiRoot);
    // Designated initialisers must follow the order of the fields in the struct. The closures are
    // plain functions that return the actor's task, not coroutines, so no task depends on a
    // closure's captures. The qualified lyrewave::startAuthentication picks the helper above; the
    // bare name would find the field.
    return {
        .isAuthenticated = [api] { return api->isAuthenticated(); },
        .username = [api] { return api->username(); },
        .startAuthentication = [api] { return lyrewave::startAuthentication(api); },
        .completeAuthentication = [api] { return api->completeAuthentication(); },
        .signOut = [api] { return api->signOut(); },
        .scrobble =
            [api](std::string track, std::string artist, std::optional<std::string> album, Date timestamp) {
                return api->scrobble(std::move(track), std::move(artist), std::move(album), timestamp);
            },
        .updateNowPlaying =
            [api](std::string track, std::string artist, std::optional<std::string> album,
                  std::optional<double> duration) {
                return api->updateNowPlaying(std::move(track), std::move(artist), std::move(album), duration);
            },
        .loveTrack =
            [api](std::string track, std::string artist) {
                return api->loveTrack(std::move(track), std::move(artist));
            },
        .unloveTrack =
            [api](std::string track, std::string artist) {
                return api->unloveTrack(std::move(track), std::move(artist));
            },
        .similarArtists = [api](std::string artist,
                                std::int64_t limit) { return api->similarArtists(std::move(artist), limit); },
        .similarTracks =
            [api](std::string track, std::string artist, std::int64_t limit) {
                return api->similarTracks(std::move(track), std::move(artist), limit);
            },
        .userInfo = [api] { return api->userInfo(); },
        .lovedTracksCount = [api] { return api->lovedTracksCount(); },
        .topAlbums = [api](LastFmPeriod period, std::int64_t limit) { return api->topAlbums(period, limit); },
        .topArtists = [api](LastFmPeriod period,
                            std::int64_t limit) { return api->topArtists(period, limit); },
        .topTracks = [api](LastFmPeriod period, std::int64_t limit) { return api->topTracks(period, limit); },
        .recentTracks = [api](std::int64_t limit) { return api->recentTracks(limit); },
        .recentTracksPage =
            [api](Date from, Date to, std::int64_t page, std::int64_t limit) {
                // Page and limit are both std::int64_t, and from and to are both Date, so the
                // compiler would accept either pair swapped.
                return api->recentTracksPage(from, to, page, limit);
            },
        .trackInfo =
            [api](std::string track, std::string artist) {
                return api->trackInfo(std::move(track), std::move(artist));
            },
        .artistInfo = [api](std::string artist) { return api->artistInfo(std::move(artist)); },
        .rawGet =
            [fetcher](std::string method, std::map<std::string, std::string> params, Duration timeout) {
                return fetcher->rawGet(std::move(method), std::move(params), timeout);
            },
        .fetchImage = [fetcher](WebURL url,
                                Duration timeout) { return fetcher->fetchImage(std::move(url), timeout); },
    };
}

} // namespace lyrewave
