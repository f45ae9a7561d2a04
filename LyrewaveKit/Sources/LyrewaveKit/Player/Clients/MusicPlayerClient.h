#pragma once

#include "LyrewaveKit/Artwork/PlayerArtworkLookupResult.h"
#include "LyrewaveKit/Player/Model/PlayerCapabilities.h"
#include "LyrewaveKit/Player/Model/PlayerState.h"
#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "LyrewaveKit/Player/Model/RepeatMode.h"
#include "LyrewaveKit/Player/Model/Track.h"
#include "Platform/Async/AsyncStream.h"
#include "Platform/Async/Task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// The one interface through which the main app reads and drives the current player, whichever it is.
/// Every operation may be called from any thread. Only `addToLibrary` fails; the others answer neutrally
/// where no player is current or the player cannot serve them.
struct MusicPlayerClient {
    std::function<Task<std::optional<PlayerType>>()> currentPlayerType;
    /// The current player, else the one active last.
    std::function<Task<std::optional<PlayerType>>()> linkTargetPlayerType;
    std::function<Task<std::vector<PlayerType>>()> runningPlayers;
    std::function<Task<std::optional<PlayerType>>()> preferredPlayer;
    /// None returns to the automatic choice; kept across launches.
    std::function<Task<>(std::optional<PlayerType>)> setPreferredPlayer;
    std::function<Task<>(std::optional<PlayerType>)> setSessionOverride;
    std::function<Task<>()> initializeActivePlayer;
    std::function<Task<PlayerCapabilities>()> capabilities;
    std::function<AsyncStream<std::optional<Track>>()> trackChanges;
    std::function<AsyncStream<PlayerState>()> playerStateChanges;
    std::function<AsyncStream<std::optional<PlayerType>>()> playerSelectionChanges;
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
    std::function<Task<std::optional<Bytes>>(std::string trackID)> verifiedTrackArtwork;
    std::function<Task<PlayerArtworkLookupResult>(std::string trackID)> verifiedTrackArtworkLookup;
    std::function<Task<std::optional<bool>>()> currentTrackLoved;
    std::function<Task<std::optional<bool>>()> toggleLove;
    std::function<Task<std::optional<bool>>()> toggleDislike;
    std::function<Task<>()> loveTrack;
    std::function<Task<std::optional<std::int64_t>>()> currentTrackRating;
    std::function<Task<>(std::int64_t)> setRating;
    std::function<Task<bool>()> isShuffleEnabled;
    std::function<Task<bool>()> toggleShuffle;
    std::function<Task<std::optional<RepeatMode>>()> repeatMode;
    std::function<Task<std::optional<RepeatMode>>()> toggleRepeatMode;
    /// Throws `MusicPlayerError` `noPlayer` or `notSupported`, or what Music's client throws.
    std::function<Task<>()> addToLibrary;
    std::function<Task<>()> activatePlayer;
    std::function<Task<>()> revealCurrentTrack;

    [[nodiscard]] Task<std::optional<Bytes>> verifiedTrackArtworkFor(std::string trackID) const {
        return verifiedTrackArtwork(std::move(trackID));
    }
    [[nodiscard]] Task<PlayerArtworkLookupResult> verifiedTrackArtworkLookupFor(std::string trackID) const {
        return verifiedTrackArtworkLookup(std::move(trackID));
    }

    /// Drives whichever player the selector names, through a Music client and a Spotify client of its own.
    [[nodiscard]] static MusicPlayerClient live();
    /// Every operation reports "Unimplemented: 'MusicPlayerClient.<name>'" and answers as the live value
    /// does with no current player.
    [[nodiscard]] static MusicPlayerClient placeholder();
};

/// The registry's entry `musicPlayerClient`: the live value is made once and shared by every holder.
struct MusicPlayerClientKey {
    using Value = MusicPlayerClient;
    static constexpr std::string_view name = "musicPlayerClient";
    static MusicPlayerClient liveValue() { return MusicPlayerClient::live(); }
    static MusicPlayerClient placeholderValue() { return MusicPlayerClient::placeholder(); }
};

} // namespace lyrewave
