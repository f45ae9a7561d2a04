#pragma once

#include "LyrewaveKit/Player/Model/PlayerState.h"
#include "LyrewaveKit/Player/Model/Track.h"
#include "Platform/Async/AsyncStream.h"
#include "Platform/Async/Task.h"
#include "Platform/Http/WebURL.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lyrewave {

class SpotifyBridgeActor;

/// Reads and drives Spotify. Each operation but `trackChanges` runs on the value's one bridge; copies
/// share it. With Spotify not running, every operation answers neutrally without a message. Never fails.
struct SpotifyClient {
    std::function<AsyncStream<std::optional<Track>>()> trackChanges;
    std::function<Task<PlayerState>()> playerState;
    std::function<Task<bool>()> isRunning;
    std::function<Task<>()> playPause;
    std::function<Task<>()> nextTrack;
    std::function<Task<>()> previousTrack;
    std::function<Task<double>()> playerPosition;
    std::function<Task<>(double)> setPlayerPosition;
    std::function<Task<std::int64_t>()> volume;
    std::function<Task<>(std::int64_t)> setVolume;
    std::function<Task<std::optional<Track>>()> currentTrack;
    std::function<Task<std::optional<Bytes>>()> currentTrackArtwork;
    /// Artwork only when Spotify names that very track with it.
    std::function<Task<std::optional<Bytes>>(std::string trackID)> verifiedArtwork;
    std::function<Task<bool>()> isShuffleEnabled;
    std::function<Task<bool>()> toggleShuffle;
    std::function<Task<bool>()> isRepeating;
    std::function<Task<bool>()> toggleRepeat;
    std::function<Task<std::optional<WebURL>>()> spotifyURL;
    std::function<Task<>()> revealCurrentTrack;

    [[nodiscard]] static SpotifyClient live(std::shared_ptr<SpotifyBridgeActor> bridge = nullptr);
    /// Every operation reports "Unimplemented: 'SpotifyClient.<name>'" and answers neutrally.
    [[nodiscard]] static SpotifyClient placeholder();
};

/// The registry's entry `spotifyClient`.
struct SpotifyClientKey {
    using Value = SpotifyClient;
    static constexpr std::string_view name = "spotifyClient";
    static SpotifyClient liveValue() { return SpotifyClient::live(); }
    static SpotifyClient placeholderValue() { return SpotifyClient::placeholder(); }
};

} // namespace lyrewave
