#pragma once

#include "LyrewaveKit/Artwork/PlayerArtworkLookupResult.h"
#include "LyrewaveKit/Player/Model/PlayerState.h"
#include "LyrewaveKit/Player/Model/RepeatMode.h"
#include "LyrewaveKit/Player/Model/Track.h"
#include "Platform/Async/AsyncStream.h"
#include "Platform/Async/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lyrewave {

class MusicBridgeActor;

/// Reads and drives the Music player. Each operation but `trackChanges` runs on the value's one bridge;
/// copies share it. Failures are logged and answered neutrally; only `addToLibrary` fails.
struct AppleMusicClient {
    /// A new stream of the player's own announcements, unfiltered.
    std::function<AsyncStream<std::optional<Track>>()> trackChanges;
    std::function<Task<PlayerState>()> playerState;
    std::function<Task<bool>()> isRunning;
    std::function<Task<>()> playPause;
    std::function<Task<>()> nextTrack;
    std::function<Task<>()> previousTrack;
    std::function<Task<double>()> playerPosition;
    /// Nothing for a value that is not finite; a negative one goes as 0.
    std::function<Task<>(double)> setPlayerPosition;
    std::function<Task<std::int64_t>()> volume;
    std::function<Task<>(std::int64_t)> setVolume;
    std::function<Task<std::optional<Track>>()> currentTrack;
    std::function<Task<std::optional<Bytes>>()> currentTrackArtwork;
    std::function<Task<std::optional<Bytes>>(std::string persistentID)> libraryTrackArtwork;
    std::function<Task<PlayerArtworkLookupResult>(std::string persistentID)> libraryTrackArtworkLookup;
    std::function<Task<bool>()> currentTrackLoved;
    std::function<Task<bool>()> toggleLove;
    std::function<Task<bool>()> toggleDislike;
    std::function<Task<>()> loveTrack;
    std::function<Task<bool>()> isShuffleEnabled;
    std::function<Task<bool>()> toggleShuffle;
    std::function<Task<std::optional<RepeatMode>>()> repeatMode;
    std::function<Task<std::optional<RepeatMode>>()> toggleRepeatMode;
    /// None when the script is missing; 0 when its run fails.
    std::function<Task<std::optional<std::int64_t>>()> currentTrackRating;
    std::function<Task<>(std::int64_t)> setRating;
    /// Throws `MusicBridgeError` when the script is missing, its run fails or it replies with a message.
    std::function<Task<>()> addToLibrary;
    std::function<Task<>()> revealCurrentTrack;

    /// Over a new bridge of its own.
    [[nodiscard]] static AppleMusicClient live(std::shared_ptr<MusicBridgeActor> bridge = nullptr);
    /// Every operation reports "Unimplemented: 'AppleMusicClient.<name>'" and answers neutrally.
    [[nodiscard]] static AppleMusicClient placeholder();
};

/// The registry's entry `appleMusicClient`.
struct AppleMusicClientKey {
    using Value = AppleMusicClient;
    static constexpr std::string_view name = "appleMusicClient";
    static AppleMusicClient liveValue() { return AppleMusicClient::live(); }
    static AppleMusicClient placeholderValue() { return AppleMusicClient::placeholder(); }
};

} // namespace lyrewave
