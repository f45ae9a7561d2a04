/*
 * Builds the live and the placeholder operations of a `SpotifyClient`. Apart from the track
 * changes, the live ones share one `SpotifyBridgeActor`, either calling it directly or running a
 * script whose reply the helpers here convert. Failures of scripts do not reach the caller as
 * errors from these helpers: queries fall back to a plain value and commands drop the outcome. The
 * running check alone is moved to another executor here, because it blocks.
 */
#include "LyrewaveKit/PlayerClients/SpotifyClient.h"

#include "LyrewaveKit/MusicBridge/SpotifyBridgeActor.h"
#include "LyrewaveKit/PlayerClients/ClientTasks.h"
#include "LyrewaveKit/PlayerNotifications/PlayerTrackChanges.h"
#include "Platform/Async/Spawn.h"

#include <algorithm>

namespace lyrewave {

namespace {

using Bridge = std::shared_ptr<SpotifyBridgeActor>;
using namespace ClientTasks;

// Runs a script by name and converts its reply with `read`. `missing` is returned only if there is
// no such script; a run without a reply is read as the integer 0, so the volume is 0 in both
// cases.
template <class T, class Read>
Task<T> named(Bridge bridge, std::string name, T missing, Read read) {
    const auto run = co_await bridge->runNamed(name);
    if (!run)
        co_return missing;
    co_return read(run->value_or(ScriptReply{std::int32_t{0}}));
}

Task<> namedCommand(Bridge bridge, std::string name) {
    // Awaited although the outcome is ignored, so the task ends only after the script has run.
    std::ignore = co_await bridge->runNamed(name);
}

Task<> setPosition(Bridge bridge, double seconds) {
    // A position that is not finite has no numeric text to put into the script, so the call ends
    // without moving the player.
    if (!std::isfinite(seconds))
        co_return;
    // The lower bound is applied here, the upper one is not: -1 is sent as `0.0`, and 120 as
    // `120.0`, with no check against the track's length.
    std::ignore = co_await bridge->runSource("tell application \"Spotify\" to set player position to " +
                                             positionText(std::max(0.0, seconds)));
}

Task<> reveal(Bridge bridge) {
    // The script itself asks for the id of the current track and opens it, so the id never has to
    // be fetched and passed back in.
    std::ignore =
        co_await bridge->runSource("tell application \"Spotify\" to open location (get id of current track)");
}

Task<bool> running(Bridge bridge) {
    // Blocks for a bus call: off the caller's thread.
    co_return co_await runOn(poolExecutor(), [bridge] { return bridge->isRunning(); });
}

PlayerState stateOf(const ScriptReply& reply) {
    // Numbers outside the raw values of `PlayerState` become unknown, so callers never hold a
    // state that has no name.
    return fromRawValue<PlayerState>(reply.int32Value()).value_or(PlayerState::unknown);
}

} // namespace

SpotifyClient SpotifyClient::live(std::shared_ptr<SpotifyBridgeActor> bridge) {
    // A null bridge is allowed and makes the client create one; a given bridge may be shared with
    // other users.
    const Bridge b = bridge ? std::move(bridge) : SpotifyBridgeActor::make();
    const auto boolean = [](const ScriptReply& reply) { return reply.booleanValue(); };
    return {
        .trackChanges = [] { return playerTrackChanges(PlayerType::spotify); },
        .playerState = [b] { return named(b, "playerState", PlayerState::unknown, stateOf); },
        .isRunning = [b] { return running(b); },
        .playPause = [b] { return namedCommand(b, "playPause"); },
        .nextTrack = [b] { return namedCommand(b, "nextTrack"); },
        .previousTrack = [b] { return namedCommand(b, "previousTrack"); },
        .playerPosition = [b] { return b->playerPosition(); },
        .setPlayerPosition = [b](double seconds) { return setPosition(b, seconds); },
        .volume =
            [b] {
                // The reply carries 32 bits and is widened, so the conversion cannot overflow.
                return named(b, "volume", std::int64_t{0},
                             [](const ScriptReply& reply) { return std::int64_t{reply.int32Value()}; });
            },
        .setVolume = [b](std::int64_t volume) { return b->setVolume(volume); },
        .currentTrack = [b] { return b->currentTrack(); },
        .currentTrackArtwork = [b] { return b->currentTrackArtwork(); },
        .verifiedArtwork = [b](std::string trackID) { return b->verifiedArtwork(std::move(trackID)); },
        .isShuffleEnabled = [b, boolean] { return named(b, "isShuffleEnabled", false, boolean); },
        .toggleShuffle = [b, boolean] { return named(b, "toggleShuffle", false, boolean); },
        .isRepeating = [b, boolean] { return named(b, "isRepeating", false, boolean); },
        .toggleRepeat = [b, boolean] { return named(b, "toggleRepeat", false, boolean); },
        .spotifyURL = [b] { return b->spotifyURL(); },
        .revealCurrentTrack = [b] { return reveal(b); },
    };
}

SpotifyClient SpotifyClient::placeholder() {
    // The text is built once, when the placeholder is made, and each closure owns its copy, so it
    // stays valid for later calls.
    const auto name = [](std::string_view operation) { return "SpotifyClient." + std::string(operation); };
    // Making the placeholder reports nothing; a report comes only when an operation is called. The
    // answers keep to the types of the live operations, so a caller goes on with values such as a
    // volume of 50 or no track.
    return {
        .trackChanges =
            [n = name("trackChanges")] {
                // Reported at the call, before anyone reads the stream, which then ends without an
                // element.
                reportUnimplemented(n);
                return AsyncStream<std::optional<Track>>::finished();
            },
        .playerState = neutral(name("playerState"), PlayerState::unknown),
        .isRunning = neutral(name("isRunning"), false),
        .playPause = nothing(name("playPause")),
        .nextTrack = nothing(name("nextTrack")),
        .previousTrack = nothing(name("previousTrack")),
        .playerPosition = neutral(name("playerPosition"), 0.0),
        .setPlayerPosition = nothing<double>(name("setPlayerPosition")),
        .volume = neutral(name("volume"), std::int64_t{50}),
        .setVolume = nothing<std::int64_t>(name("setVolume")),
        .currentTrack = neutral(name("currentTrack"), std::optional<Track>()),
        .currentTrackArtwork = neutral(name("currentTrackArtwork"), std::optional<Bytes>()),
        .verifiedArtwork = neutral<std::string>(name("verifiedArtwork"), std::optional<Bytes>()),
        .isShuffleEnabled = neutral(name("isShuffleEnabled"), false),
        .toggleShuffle = neutral(name("toggleShuffle"), false),
        .isRepeating = neutral(name("isRepeating"), false),
        .toggleRepeat = neutral(name("toggleRepeat"), false),
        .spotifyURL = neutral(name("spotifyURL"), std::optional<WebURL>()),
        .revealCurrentTrack = nothing(name("revealCurrentTrack")),
    };
}

} // namespace lyrewave
