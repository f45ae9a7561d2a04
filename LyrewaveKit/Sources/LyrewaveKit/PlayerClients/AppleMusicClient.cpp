/*
 * Builds the two sets of operations an `AppleMusicClient` can consist of. Those of `live()` go to
 * one shared `MusicBridgeActor`, apart from the track changes: some call it directly, others run a
 * script by name or from source through the helpers here, which turn the reply into a typed value.
 * Those of `placeholder()` are bound to no bridge and report that they are unimplemented. The live
 * closures that use the bridge each hold a shared pointer to it, so it lives as long as one of
 * them does.
 */
#include "LyrewaveKit/PlayerClients/AppleMusicClient.h"

#include "LyrewaveKit/MusicBridge/MusicBridgeActor.h"
#include "LyrewaveKit/MusicBridge/MusicBridgeError.h"
#include "LyrewaveKit/PlayerClients/ClientTasks.h"
#include "LyrewaveKit/PlayerNotifications/PlayerTrackChanges.h"

#include <algorithm>

namespace lyrewave {

namespace {

using Bridge = std::shared_ptr<MusicBridgeActor>;
using namespace ClientTasks;

/// A named script's reply, read as `read`; an empty reply after a failed run reads as 0 and false.
template <class T, class Read>
Task<T> named(Bridge bridge, std::string name, T missing, Read read) {
    // The result has two layers. An empty outer one means that there is no such script and gives
    // `missing`; an empty inner one means that the run failed, and `read` then gets the integer 0.
    // The parameters are taken by value because the coroutine's frame must own them across the
    // suspension.
    const auto run = co_await bridge->runNamed(name);
    if (!run)
        co_return missing;
    co_return read(run->value_or(ScriptReply{std::int32_t{0}}));
}

Task<> namedCommand(Bridge bridge, std::string name) {
    // The outcome is dropped, so a caller cannot tell a missing script or a failed run from
    // success.
    std::ignore = co_await bridge->runNamed(name);
}

Task<> setPosition(Bridge bridge, double seconds) {
    // Infinity and NaN would be written as words, not as a number, and end up in the script
    // source, so nothing is sent for them.
    if (!std::isfinite(seconds))
        co_return;
    // Negative positions become the start: -3.2 is sent as `0.0`, while 93.5 stays `93.5`.
    // `positionText` does not depend on the locale, so the decimal separator is a dot everywhere.
    std::ignore = co_await bridge->runSource("tell application \"Music\" to set player position to " +
                                             positionText(std::max(0.0, seconds)));
}

Task<std::optional<Bytes>> libraryArtwork(Bridge bridge, std::string persistentID) {
    // Reduces the lookup result to bytes or nothing. Callers that need to know why there are no
    // bytes use `libraryTrackArtworkLookup`, which hands over the whole result.
    const PlayerArtworkLookupResult result = co_await bridge->libraryTrackArtwork(std::move(persistentID));
    co_return result.data() ? std::optional(*result.data()) : std::nullopt;
}

Task<std::optional<RepeatMode>> toggledRepeat(Bridge bridge) {
    const auto raw = co_await bridge->runInt("toggleRepeatMode");
    // The cast below checks nothing, so the range is tested first: 2 is cast to its mode, while 0
    // or 4 gives no mode at all.
    if (!raw || *raw < 1 || *raw > 3)
        co_return std::nullopt;
    co_return static_cast<RepeatMode>(*raw);
}

Task<> addedToLibrary(Bridge bridge) {
    // Unlike the plain commands, this one tells its caller of failure, by throwing. The outer
    // layer is tested before the inner one, and both before the reply is read, as each is
    // dereferenced by the next step.
    const auto run = co_await bridge->runNamed("addToLibrary");
    if (!run)
        throw MusicBridgeError("The script that adds to the library is missing");
    if (!*run)
        throw MusicBridgeError("The script that adds to the library failed");
    // A run that succeeds with an empty reply, or none at all, has added the track.
    if (const auto message = (*run)->stringValue(); message && !message->empty())
        throw MusicBridgeError(*message);
}

Task<> reveal(Bridge bridge) {
    std::ignore = co_await bridge->runSource("tell application \"Music\" to reveal current track");
}

PlayerState stateOf(const ScriptReply& reply) {
    // A number that is not a raw value of `PlayerState` reads as unknown rather than being cast.
    return fromRawValue<PlayerState>(reply.int32Value()).value_or(PlayerState::unknown);
}

} // namespace

AppleMusicClient AppleMusicClient::live(std::shared_ptr<MusicBridgeActor> bridge) {
    // Without a bridge from the caller the client makes its own, which the closures below then
    // keep alive.
    const Bridge b = bridge ? std::move(bridge) : MusicBridgeActor::make();
    const auto integer = [](const ScriptReply& reply) { return std::int64_t{reply.int32Value()}; };
    // Just the number 1 counts as true, so the 0 that `named` supplies for a failed run reads as
    // false.
    const auto isOne = [](const ScriptReply& reply) { return reply.int32Value() == 1; };
    const auto boolean = [](const ScriptReply& reply) { return reply.booleanValue(); };
    // Designated initializers must follow the order in which the struct declares its fields, here
    // and in `placeholder()`, so a new operation goes in the matching place in both.
    return {
        .trackChanges = [] { return playerTrackChanges(PlayerType::appleMusic); },
        .playerState = [b] { return named(b, "playerState", PlayerState::unknown, stateOf); },
        .isRunning = [b] { return b->isRunning(); },
        .playPause = [b] { return namedCommand(b, "playPause"); },
        .nextTrack = [b] { return namedCommand(b, "nextTrack"); },
        .previousTrack = [b] { return namedCommand(b, "previousTrack"); },
        .playerPosition = [b] { return b->playerPosition(); },
        .setPlayerPosition = [b](double seconds) { return setPosition(b, seconds); },
        .volume = [b, integer] { return named(b, "volume", std::int64_t{0}, integer); },
        .setVolume = [b](std::int64_t volume) { return b->setVolume(volume); },
        .currentTrack = [b] { return b->currentTrack(); },
        .currentTrackArtwork = [b] { return b->currentTrackArtwork(); },
        .libraryTrackArtwork =
            [b](std::string persistentID) { return libraryArtwork(b, std::move(persistentID)); },
        .libraryTrackArtworkLookup =
            [b](std::string persistentID) { return b->libraryTrackArtwork(std::move(persistentID)); },
        .currentTrackLoved = [b] { return b->isCurrentTrackLoved(); },
        .toggleLove = [b, isOne] { return named(b, "toggleLove", false, isOne); },
        .toggleDislike = [b, isOne] { return named(b, "toggleDislike", false, isOne); },
        .loveTrack = [b] { return namedCommand(b, "loveTrack"); },
        .isShuffleEnabled = [b, boolean] { return named(b, "isShuffleEnabled", false, boolean); },
        .toggleShuffle = [b, boolean] { return named(b, "toggleShuffle", false, boolean); },
        .repeatMode = [b] { return b->repeatMode(); },
        .toggleRepeatMode = [b] { return toggledRepeat(b); },
        .currentTrackRating =
            [b, integer] {
                // The missing value is empty here and not 0, so a script that does not exist gives
                // no rating, while a failed run gives a rating of 0.
                return named(b, "currentTrackRating", std::optional<std::int64_t>(),
                             [integer](const ScriptReply& reply) { return std::optional(integer(reply)); });
            },
        .setRating = [b](std::int64_t rating) { return b->setRating(rating); },
        .addToLibrary = [b] { return addedToLibrary(b); },
        .revealCurrentTrack = [b] { return reveal(b); },
    };
}

AppleMusicClient AppleMusicClient::placeholder() {
    // Puts the client's name in front, so that a report shows which client the operation belongs
    // to.
    const auto name = [](std::string_view operation) { return "AppleMusicClient." + std::string(operation); };
    // The template arguments of `neutral` and `nothing` are the operation's parameter types:
    // `nothing<double>` accepts a position and ignores it. Without them the operation takes no
    // arguments.
    return {
        .trackChanges =
            [n = name("trackChanges")] {
                // This operation returns a stream and not a task, so the `ClientTasks` helpers do
                // not fit. The stream is already finished, so a loop over it ends instead of
                // waiting for ever.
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
        .libraryTrackArtwork = neutral<std::string>(name("libraryTrackArtwork"), std::optional<Bytes>()),
        .libraryTrackArtworkLookup =
            neutral<std::string>(name("libraryTrackArtworkLookup"), PlayerArtworkLookupResult::failed()),
        .currentTrackLoved = neutral(name("currentTrackLoved"), false),
        .toggleLove = neutral(name("toggleLove"), false),
        .toggleDislike = neutral(name("toggleDislike"), false),
        .loveTrack = nothing(name("loveTrack")),
        .isShuffleEnabled = neutral(name("isShuffleEnabled"), false),
        .toggleShuffle = neutral(name("toggleShuffle"), false),
        .repeatMode = neutral(name("repeatMode"), std::optional<RepeatMode>()),
        .toggleRepeatMode = neutral(name("toggleRepeatMode"), std::optional<RepeatMode>()),
        .currentTrackRating = neutral(name("currentTrackRating"), std::optional<std::int64_t>()),
        .setRating = nothing<std::int64_t>(name("setRating")),
        .addToLibrary = unimplemented<Task<>()>(name("addToLibrary")),
        .revealCurrentTrack = nothing(name("revealCurrentTrack")),
    };
}

} // namespace lyrewave
