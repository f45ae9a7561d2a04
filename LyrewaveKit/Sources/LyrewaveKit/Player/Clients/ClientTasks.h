#pragma once

// Internal to the player clients: the shapes of their operations.

#include "LyrewaveKit/Player/Model/PlayerState.h"
#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "LyrewaveKit/Player/Model/Track.h"
#include "LyrewaveKit/Player/MusicBridge/MusicBridgeActor.h"
#include "LyrewaveKit/Player/MusicBridge/SpotifyBridgeActor.h"
#include "LyrewaveKit/Player/Notifications/PlayerTrackChanges.h"
#include "Platform/Async/AsyncStream.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Async/Task.h"
#include "Platform/Base/Text.h"
#include "Platform/Dependencies/Unimplemented.h"
#include "Platform/Scripting/ScriptReply.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave::ClientTasks {

template <class T>
Task<T> ready(T value) {
    co_return value;
}

inline Task<> done() {
    co_return;
}

/// A position as the run-time sources write it: the shortest decimal that reads back the same, always with
/// a fractional part (0.0, 93.5, 120.0).
inline std::string positionText(double seconds) {
    return Text::shortestDecimalText(seconds);
}

/// Whether Spotify runs. It blocks for a bus call: off the caller's thread.
inline Task<bool> spotifyRuns(std::shared_ptr<SpotifyBridgeActor> bridge) {
    co_return co_await runOn(poolExecutor(), [bridge] { return bridge->isRunning(); });
}

/// Whether a named script is to be looked for at all: Music's always, so that its own run tells of a player
/// that does not run; Spotify's only while Spotify runs, so that nothing is loaded or sent otherwise.
inline Task<bool> mayRun(const std::shared_ptr<MusicBridgeActor>&) {
    return ready(true);
}
inline Task<bool> mayRun(const std::shared_ptr<SpotifyBridgeActor>& bridge) {
    return spotifyRuns(bridge);
}

/// A run of the precompiled script `name` over `bridge`; `missing` when it is not to be run or not there.
template <class Bridge>
Task<std::optional<BridgeRuns::Run>> runNamed(Bridge bridge, std::string name) {
    if (!co_await mayRun(bridge))
        co_return std::nullopt;
    auto script = co_await bridge->precompiledScript(name);
    if (!script)
        co_return std::nullopt;
    co_return co_await bridge->execute(std::move(script), name);
}

/// A named script's reply over `bridge`, read as `read`; `missing` when the bridge has no such script (or,
/// for Spotify, it does not run); an empty reply after a failed run reads as 0 and false.
template <class T, class Bridge, class Read>
Task<T> named(Bridge bridge, std::string name, T missing, Read read) {
    const auto run = co_await runNamed(bridge, std::move(name));
    if (!run)
        co_return missing;
    co_return read(run->reply.value_or(ScriptReply{std::int32_t{0}}));
}

/// A named script run for its effect alone.
template <class Bridge>
Task<> namedCommand(Bridge bridge, std::string name) {
    std::ignore = co_await runNamed(bridge, std::move(name));
}

/// Moves `application`'s player to `seconds`: nothing for a value that is not finite, 0 for a negative one.
template <class Bridge>
Task<> setPosition(Bridge bridge, std::string application, double seconds) {
    if (!std::isfinite(seconds))
        co_return;
    std::ignore =
        co_await bridge->runSource("tell application \"" + application + "\" to set player position to " +
                                   positionText(std::max(0.0, seconds)));
}

/// A player state reply's state; unknown for any other number.
inline PlayerState stateOf(const ScriptReply& reply) {
    return fromRawValue<PlayerState>(reply.int32Value()).value_or(PlayerState::unknown);
}

/// The live operations that a player's client runs the same way over its bridge, whichever player it is:
/// `player`'s own announcements, the named scripts of both players, and what the bridge answers itself.
/// `application` is the player's name in run-time sources.
template <class Client, class Bridge>
void setUpShared(Client& client, Bridge b, PlayerType player, std::string application) {
    const auto boolean = [](const ScriptReply& reply) { return reply.booleanValue(); };
    client.trackChanges = [player] { return playerTrackChanges(player); };
    client.playerState = [b] { return named(b, "playerState", PlayerState::unknown, stateOf); };
    client.playPause = [b] { return namedCommand(b, "playPause"); };
    client.nextTrack = [b] { return namedCommand(b, "nextTrack"); };
    client.previousTrack = [b] { return namedCommand(b, "previousTrack"); };
    client.playerPosition = [b] { return b->playerPosition(); };
    client.setPlayerPosition = [b, application](double seconds) {
        return setPosition(b, application, seconds);
    };
    client.volume = [b] {
        return named(b, "volume", std::int64_t{0},
                     [](const ScriptReply& reply) { return std::int64_t{reply.int32Value()}; });
    };
    client.setVolume = [b](std::int64_t volume) { return b->setVolume(volume); };
    client.currentTrack = [b] { return b->currentTrack(); };
    client.currentTrackArtwork = [b] { return b->currentTrackArtwork(); };
    client.isShuffleEnabled = [b, boolean] { return named(b, "isShuffleEnabled", false, boolean); };
    client.toggleShuffle = [b, boolean] { return named(b, "toggleShuffle", false, boolean); };
}

/// The placeholders of the operations that every player client has, each reporting
/// "<clientName>.<operation>" and answering as the live value does with no player.
template <class Client>
void setUpSharedPlaceholders(Client& client, std::string_view clientName) {
    const auto name = [clientName](std::string_view operation) {
        return std::string(clientName) + "." + std::string(operation);
    };
    client.trackChanges = finishedUnimplementedStream<std::optional<Track>>(name("trackChanges"));
    client.playerState = answeringUnimplemented(name("playerState"), PlayerState::unknown);
    client.isRunning = answeringUnimplemented(name("isRunning"), false);
    client.playPause = finishingUnimplemented(name("playPause"));
    client.nextTrack = finishingUnimplemented(name("nextTrack"));
    client.previousTrack = finishingUnimplemented(name("previousTrack"));
    client.playerPosition = answeringUnimplemented(name("playerPosition"), 0.0);
    client.setPlayerPosition = finishingUnimplemented<double>(name("setPlayerPosition"));
    client.volume = answeringUnimplemented(name("volume"), std::int64_t{50});
    client.setVolume = finishingUnimplemented<std::int64_t>(name("setVolume"));
    client.currentTrack = answeringUnimplemented(name("currentTrack"), std::optional<Track>());
    client.currentTrackArtwork = answeringUnimplemented(name("currentTrackArtwork"), std::optional<Bytes>());
    client.isShuffleEnabled = answeringUnimplemented(name("isShuffleEnabled"), false);
    client.toggleShuffle = answeringUnimplemented(name("toggleShuffle"), false);
    client.revealCurrentTrack = finishingUnimplemented(name("revealCurrentTrack"));
}

} // namespace lyrewave::ClientTasks
