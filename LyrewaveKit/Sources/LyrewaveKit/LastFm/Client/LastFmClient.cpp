/*
 * Supplies the clients that need no network, and a wrapper that adds retries. One client stands
 * for an app without credentials and fails with notConfigured, another reports each call as
 * unimplemented, and the wrapper replaces love and unlove in a copy of an existing client. All are
 * plain values of std::function fields, so a caller uses them exactly as it uses the live client.
 * Errors are thrown inside coroutines and so arrive when the task is awaited, not when the
 * operation is called.
 */
#include "LyrewaveKit/LastFm/Client/LastFmClient.h"

#include "LyrewaveKit/LastFm/LastFmError.h"
#include "Platform/Dependencies/Unimplemented.h"

namespace lyrewave {
namespace {

// Result comes first so that it can be named explicitly and the rest of the list becomes the
// parameter pack. failingNotConfigured<LastFmArtistInfo, std::string>() gives a function from one
// string to Task<LastFmArtistInfo>.
template <class Result, class... Arguments>
std::function<Task<Result>(Arguments...)> failingNotConfigured() {
    return [](Arguments...) -> Task<Result> {
        throw LastFmError::notConfigured();
        // Never reached, but its presence makes the lambda a coroutine. Without it the lambda
        // would be an ordinary function, and the throw would escape from the call itself instead
        // of being kept in the task.
        co_return Result{};
    };
}

// The counterpart for operations without a result, which end in a bare co_return as there is no
// value to build.
template <class... Arguments>
std::function<Task<>(Arguments...)> failingNotConfiguredVoid() {
    return [](Arguments...) -> Task<> {
        throw LastFmError::notConfigured();
        co_return;
    };
}

// A free coroutine with parameters by value, so the policy, the sleep and the names live in its
// own frame until the last attempt ends, whatever happens to the client that started it.
Task<> retried(LastFmRetry retry, LastFmRetry::Sleep sleep,
               std::function<Task<>(std::string, std::string)> operation, std::string track,
               std::string artist) {
    // The operation is called anew for each attempt and gets copies of the names. Moving them
    // would leave a second attempt with empty strings.
    co_await retry.run<void>(std::move(sleep), nullptr,
                             [operation, track, artist] { return operation(track, artist); });
}

} // namespace

// Built on first use and shared by reference afterwards. LastFmClientKey hands out a copy of it as
// the live value, so an app reaches Last.fm only once a client from live() is put in its place.
const LastFmClient& LastFmClient::notConfigured() {
    // These lambdas can be coroutines themselves because they capture nothing; captures would be
    // read through the closure, which may be gone when the task resumes. A field left out of this
    // list would be an empty std::function, which throws std::bad_function_call when called.
    static const LastFmClient client{
        .isAuthenticated = []() -> Task<bool> { co_return false; },
        .username = []() -> Task<std::optional<std::string>> { co_return std::nullopt; },
        .startAuthentication = []() -> Task<WebURL> {
            throw LastFmError::notConfigured();
            // Unreachable, and there only to make this a coroutine that returns a WebURL; the
            // address is never parsed or opened.
            co_return *WebURL::parse("https://invalid.invalid/");
        },
        .completeAuthentication = failingNotConfigured<LastFmSession>(),
        .signOut = []() -> Task<> { co_return; },
        .scrobble = failingNotConfiguredVoid<std::string, std::string, std::optional<std::string>, Date>(),
        .updateNowPlaying = failingNotConfiguredVoid<std::string, std::string, std::optional<std::string>,
                                                     std::optional<double>>(),
        .loveTrack = failingNotConfiguredVoid<std::string, std::string>(),
        .unloveTrack = failingNotConfiguredVoid<std::string, std::string>(),
        .similarArtists = failingNotConfigured<std::vector<LastFmArtist>, std::string, std::int64_t>(),
        .similarTracks =
            failingNotConfigured<std::vector<LastFmTrack>, std::string, std::string, std::int64_t>(),
        .userInfo = failingNotConfigured<LastFmUserInfo>(),
        .lovedTracksCount = failingNotConfigured<std::int64_t>(),
        .topAlbums = failingNotConfigured<std::vector<LastFmAlbum>, LastFmPeriod, std::int64_t>(),
        .topArtists = failingNotConfigured<std::vector<LastFmArtist>, LastFmPeriod, std::int64_t>(),
        .topTracks = failingNotConfigured<std::vector<LastFmTrack>, LastFmPeriod, std::int64_t>(),
        .recentTracks = failingNotConfigured<std::vector<LastFmRecentTrack>, std::int64_t>(),
        .recentTracksPage =
            failingNotConfigured<LastFmRecentTracksPage, Date, Date, std::int64_t, std::int64_t>(),
        .trackInfo = failingNotConfigured<LastFmTrackInfo, std::string, std::string>(),
        .artistInfo = failingNotConfigured<LastFmArtistInfo, std::string>(),
        .rawGet = failingNotConfigured<Bytes, std::string, std::map<std::string, std::string>, Duration>(),
        .fetchImage = [](WebURL, Duration) -> Task<LastFmImage> {
            throw LastFmError::notConfigured();
            co_return LastFmImage{};
        },
    };
    return client;
}

// Queries that have a harmless answer take it as the second argument, and sign-out simply
// finishes; the other operations have no fallback value.
LastFmClient LastFmClient::placeholder() {
    using Self = LastFmClient;
    // The labels are plain literals, so a renamed operation needs its label changed by hand. The
    // result_type of startAuthentication is Task<WebURL>, and the parentheses after it make that
    // the function type Task<WebURL>().
    return {
        .isAuthenticated = answeringUnimplemented("LastFmClient.isAuthenticated", false),
        .username = answeringUnimplemented("LastFmClient.username", std::optional<std::string>()),
        .startAuthentication = unimplemented<decltype(Self::startAuthentication)::result_type()>(
            "LastFmClient.startAuthentication"),
        .completeAuthentication = unimplemented<Task<LastFmSession>()>("LastFmClient.completeAuthentication"),
        .signOut = finishingUnimplemented("LastFmClient.signOut"),
        .scrobble = unimplemented<Task<>(std::string, std::string, std::optional<std::string>, Date)>(
            "LastFmClient.scrobble"),
        .updateNowPlaying = unimplemented<Task<>(std::string, std::string, std::optional<std::string>,
                                                 std::optional<double>)>("LastFmClient.updateNowPlaying"),
        .loveTrack = unimplemented<Task<>(std::string, std::string)>("LastFmClient.loveTrack"),
        .unloveTrack = unimplemented<Task<>(std::string, std::string)>("LastFmClient.unloveTrack"),
        .similarArtists = unimplemented<Task<std::vector<LastFmArtist>>(std::string, std::int64_t)>(
            "LastFmClient.similarArtists"),
        .similarTracks =
            unimplemented<Task<std::vector<LastFmTrack>>(std::string, std::string, std::int64_t)>(
                "LastFmClient.similarTracks"),
        .userInfo = unimplemented<Task<LastFmUserInfo>()>("LastFmClient.userInfo"),
        .lovedTracksCount = unimplemented<Task<std::int64_t>()>("LastFmClient.lovedTracksCount"),
        .topAlbums = unimplemented<Task<std::vector<LastFmAlbum>>(LastFmPeriod, std::int64_t)>(
            "LastFmClient.topAlbums"),
        .topArtists = unimplemented<Task<std::vector<LastFmArtist>>(LastFmPeriod, std::int64_t)>(
            "LastFmClient.topArtists"),
        .topTracks = unimplemented<Task<std::vector<LastFmTrack>>(LastFmPeriod, std::int64_t)>(
            "LastFmClient.topTracks"),
        .recentTracks =
            unimplemented<Task<std::vector<LastFmRecentTrack>>(std::int64_t)>("LastFmClient.recentTracks"),
        .recentTracksPage =
            unimplemented<Task<LastFmRecentTracksPage>(Date, Date, std::int64_t, std::int64_t)>(
                "LastFmClient.recentTracksPage"),
        .trackInfo = unimplemented<Task<LastFmTrackInfo>(std::string, std::string)>("LastFmClient.trackInfo"),
        .artistInfo = unimplemented<Task<LastFmArtistInfo>(std::string)>("LastFmClient.artistInfo"),
        .rawGet = unimplemented<Task<Bytes>(std::string, std::map<std::string, std::string>, Duration)>(
            "LastFmClient.rawGet"),
        .fetchImage = unimplemented<Task<LastFmImage>(WebURL, Duration)>("LastFmClient.fetchImage"),
    };
}

// Leaves this client as it is and wraps only love and unlove; scrobbles and now-playing updates
// still get a single attempt. Wrapping an already wrapped client nests the retries: with a policy
// of up to 3 attempts, two layers could make up to 9 calls.
LastFmClient LastFmClient::retryingTransientReactions(const LastFmRetry& retry,
                                                      LastFmRetry::Sleep sleep) const {
    LastFmClient copy = *this;
    const auto retrying = [&](std::function<Task<>(std::string, std::string)> operation) {
        // Captures copies, since this function is stored in the returned client and outlives the
        // call that made it. The outer lambda may capture by reference because it is used only
        // below. Each call passes its own copies to retried, and that coroutine, not this closure,
        // holds them while it runs.
        return [retry, sleep, operation](std::string track, std::string artist) {
            return retried(retry, sleep, operation, std::move(track), std::move(artist));
        };
    };
    // Wraps this client's operation, so the new function holds the old one and does not call
    // itself.
    copy.loveTrack = retrying(loveTrack);
    copy.unloveTrack = retrying(unloveTrack);
    return copy;
}

} // namespace lyrewave
