/*
 * Builds the Music client as a set of functions over one scripting bridge. `live` sets the
 * operations particular to Music and leaves the common ones to `setUpShared`; `placeholder` pairs
 * in the same way with `setUpSharedPlaceholders`. The closures hold the bridge by shared pointer,
 * so it lives as long as a copy of the client does.
 */
#include "LyrewaveKit/Player/Clients/AppleMusicClient.h"

#include "LyrewaveKit/Player/Clients/ClientTasks.h"
#include "LyrewaveKit/Player/MusicBridge/MusicBridgeActor.h"
#include "LyrewaveKit/Player/MusicBridge/MusicBridgeError.h"

#include <algorithm>

namespace lyrewave {

namespace {

using Bridge = std::shared_ptr<MusicBridgeActor>;
using namespace ClientTasks;

// Keeps only the bytes of the lookup: a result without data becomes an empty optional, and the
// reason is lost. The arguments are taken by value because the coroutine may still need them after
// its caller has moved on.
Task<std::optional<Bytes>> libraryArtwork(Bridge bridge, std::string persistentID) {
    const PlayerArtworkLookupResult result = co_await bridge->libraryTrackArtwork(std::move(persistentID));
    co_return result.data() ? std::optional(*result.data()) : std::nullopt;
}

Task<std::optional<RepeatMode>> toggledRepeat(Bridge bridge) {
    const auto raw = co_await bridge->runInt("toggleRepeatMode");
    // The range is checked before the cast, so that no value without a mode gets through: 2 is
    // cast, while 0 or 4 gives nothing, as a missing reply does.
    if (!raw || *raw < 1 || *raw > 3)
        co_return std::nullopt;
    co_return static_cast<RepeatMode>(*raw);
}

Task<> addedToLibrary(Bridge bridge) {
    const auto run = co_await runNamed(bridge, "addToLibrary");
    // For Music `mayRun` is always true, so an empty run can only mean that the script was not
    // found.
    if (!run)
        throw MusicBridgeError("The script that adds to the library is missing");
    if (run->outcome == BridgeRuns::Run::Outcome::failed)
        throw MusicBridgeError("The script that adds to the library failed");
    // A run that succeeds with an empty text, with a reply of another kind or with none at all has added
    // the track.
    if (const auto message = run->reply ? run->reply->stringValue() : std::nullopt;
        message && !message->empty())
        throw MusicBridgeError(*message);
}

Task<> reveal(Bridge bridge) {
    std::ignore = co_await bridge->runSource("tell application \"Music\" to reveal current track");
}

} // namespace

AppleMusicClient AppleMusicClient::live(std::shared_ptr<MusicBridgeActor> bridge) {
    // Without a bridge the client makes its own, so two such clients share none. The closures
    // below each copy `b`.
    const Bridge b = bridge ? std::move(bridge) : MusicBridgeActor::make();
    // Only 1 counts as yes. A run without a reply reaches this as 0 and reads as false.
    const auto isOne = [](const ScriptReply& reply) { return reply.int32Value() == 1; };
    AppleMusicClient client{
        .isRunning = [b] { return b->isRunning(); },
        .libraryTrackArtwork =
            [b](std::string persistentID) { return libraryArtwork(b, std::move(persistentID)); },
        .libraryTrackArtworkLookup =
            [b](std::string persistentID) { return b->libraryTrackArtwork(std::move(persistentID)); },
        .currentTrackLoved = [b] { return b->isCurrentTrackLoved(); },
        .toggleLove = [b, isOne] { return named(b, "toggleLove", false, isOne); },
        .toggleDislike = [b, isOne] { return named(b, "toggleDislike", false, isOne); },
        .loveTrack = [b] { return namedCommand(b, "loveTrack"); },
        .repeatMode = [b] { return b->repeatMode(); },
        .toggleRepeatMode = [b] { return toggledRepeat(b); },
        .currentTrackRating =
            [b] {
                return named(
                    b, "currentTrackRating", std::optional<std::int64_t>(),
                    [](const ScriptReply& reply) { return std::optional(std::int64_t{reply.int32Value()}); });
            },
        .setRating = [b](std::int64_t rating) { return b->setRating(rating); },
        .addToLibrary = [b] { return addedToLibrary(b); },
        .revealCurrentTrack = [b] { return reveal(b); },
    };
    // Fills the fields that the initializer left empty, such as `trackChanges` and `volume`.
    // "Music" ends up in the script source that sets the position, so it must be the application's
    // scripting name.
    setUpShared(client, b, PlayerType::appleMusic, "Music");
    return client;
}

AppleMusicClient AppleMusicClient::placeholder() {
    const auto name = [](std::string_view operation) { return "AppleMusicClient." + std::string(operation); };
    AppleMusicClient client{
        .libraryTrackArtwork =
            answeringUnimplemented<std::string>(name("libraryTrackArtwork"), std::optional<Bytes>()),
        .libraryTrackArtworkLookup = answeringUnimplemented<std::string>(name("libraryTrackArtworkLookup"),
                                                                         PlayerArtworkLookupResult::failed()),
        .currentTrackLoved = answeringUnimplemented(name("currentTrackLoved"), false),
        .toggleLove = answeringUnimplemented(name("toggleLove"), false),
        .toggleDislike = answeringUnimplemented(name("toggleDislike"), false),
        .loveTrack = finishingUnimplemented(name("loveTrack")),
        .repeatMode = answeringUnimplemented(name("repeatMode"), std::optional<RepeatMode>()),
        .toggleRepeatMode = answeringUnimplemented(name("toggleRepeatMode"), std::optional<RepeatMode>()),
        .currentTrackRating =
            answeringUnimplemented(name("currentTrackRating"), std::optional<std::int64_t>()),
        .setRating = finishingUnimplemented<std::int64_t>(name("setRating")),
        .addToLibrary = unimplemented<Task<>()>(name("addToLibrary")),
    };
    // Also sets `isRunning` and `revealCurrentTrack`, which `setUpShared` does not, so they are
    // absent above.
    setUpSharedPlaceholders(client, "AppleMusicClient");
    return client;
}

} // namespace lyrewave
