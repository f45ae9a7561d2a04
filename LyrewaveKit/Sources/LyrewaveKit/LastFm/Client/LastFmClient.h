#pragma once

#include "LyrewaveKit/LastFm/Client/LastFmConfiguration.h"
#include "LyrewaveKit/LastFm/LastFmImage.h"
#include "LyrewaveKit/LastFm/LastFmModels.h"
#include "LyrewaveKit/LastFm/LastFmPeriod.h"
#include "LyrewaveKit/LastFm/LastFmRetry.h"
#include "LyrewaveKit/LastFm/LastFmSession.h"
#include "Platform/Async/Instant.h"
#include "Platform/Async/Task.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Http/WebURL.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// How the main app works with Last.fm: 22 replaceable operations. Parameters take the track title before
/// the artist. Failures are `LastFmError` values or the session's `URLError`, and for `rawGet` and
/// `fetchImage` `LastFmPassthroughError` values; operations that need a session fail with
/// `notAuthenticated` without reaching the network. Copies share the working client's state.
struct LastFmClient {
    std::function<Task<bool>()> isAuthenticated;
    std::function<Task<std::optional<std::string>>()> username;
    /// Opens Last.fm's authorisation page for a fresh token in the user's browser, and gives it.
    std::function<Task<WebURL>()> startAuthentication;
    /// The session once the user has granted the page; `authenticationPending` until then.
    std::function<Task<LastFmSession>()> completeAuthentication;
    std::function<Task<>()> signOut;
    /// Title, artist, album, when it was played.
    std::function<Task<>(std::string, std::string, std::optional<std::string>, Date)> scrobble;
    /// Title, artist, album, duration in seconds.
    std::function<Task<>(std::string, std::string, std::optional<std::string>, std::optional<double>)>
        updateNowPlaying;
    std::function<Task<>(std::string, std::string)> loveTrack;
    std::function<Task<>(std::string, std::string)> unloveTrack;
    /// Artist, limit.
    std::function<Task<std::vector<LastFmArtist>>(std::string, std::int64_t)> similarArtists;
    /// Title, artist, limit.
    std::function<Task<std::vector<LastFmTrack>>(std::string, std::string, std::int64_t)> similarTracks;
    std::function<Task<LastFmUserInfo>()> userInfo;
    std::function<Task<std::int64_t>()> lovedTracksCount;
    std::function<Task<std::vector<LastFmAlbum>>(LastFmPeriod, std::int64_t)> topAlbums;
    std::function<Task<std::vector<LastFmArtist>>(LastFmPeriod, std::int64_t)> topArtists;
    std::function<Task<std::vector<LastFmTrack>>(LastFmPeriod, std::int64_t)> topTracks;
    std::function<Task<std::vector<LastFmRecentTrack>>(std::int64_t)> recentTracks;
    /// From, to, page, limit.
    std::function<Task<LastFmRecentTracksPage>(Date, Date, std::int64_t, std::int64_t)> recentTracksPage;
    /// Title, artist.
    std::function<Task<LastFmTrackInfo>(std::string, std::string)> trackInfo;
    std::function<Task<LastFmArtistInfo>(std::string)> artistInfo;
    /// An unsigned read of any method, its answer's bytes untouched, within the time-out.
    std::function<Task<Bytes>(std::string, std::map<std::string, std::string>, Duration)> rawGet;
    std::function<Task<LastFmImage>(WebURL, Duration)> fetchImage;

    /// A working client over one actor, which restores a saved session, on the process's shared session,
    /// and one fetcher on a session of its own. The hosts and the transfers' trust come from the main app's
    /// settings.
    [[nodiscard]] static LastFmClient live(const LastFmConfiguration& configuration);
    /// Answers no session and does nothing on sign-out; every other operation fails with `notConfigured`
    /// before anything is sent. One value, made once.
    [[nodiscard]] static const LastFmClient& notConfigured();
    /// Every operation reports "Unimplemented: 'LastFmClient.<name>'"; then the three that cannot fail give
    /// false, no name and nothing, and the others fail with `UnimplementedError`.
    [[nodiscard]] static LastFmClient placeholder();

    /// This client with love and unlove tried again under `retry`, through `sleep`.
    [[nodiscard]] LastFmClient retryingTransientReactions(const LastFmRetry& retry,
                                                          LastFmRetry::Sleep sleep) const;
};

struct LastFmClientKey {
    using Value = LastFmClient;
    static constexpr std::string_view name = "lastFmClient";
    static Value liveValue() { return LastFmClient::notConfigured(); }
    static Value placeholderValue() { return LastFmClient::placeholder(); }
};

} // namespace lyrewave
