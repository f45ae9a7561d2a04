/*
 * Builds the two forms of the Spotify client. Both first fill the operations particular to this
 * client, then pass the half-filled value to a shared setup function before returning it. In the
 * live form the operations capture one shared bridge, so copies of the client go on using the same
 * one.
 */
#include "LyrewaveKit/Player/Clients/SpotifyClient.h"

#include "LyrewaveKit/Player/Clients/ClientTasks.h"
#include "LyrewaveKit/Player/MusicBridge/SpotifyBridgeActor.h"

#include <algorithm>

namespace lyrewave {

namespace {

using Bridge = std::shared_ptr<SpotifyBridgeActor>;
using namespace ClientTasks;

// Takes the bridge by value: the coroutine's frame then owns a reference while the script is
// awaited. The script's reply is discarded.
Task<> reveal(Bridge bridge) {
    std::ignore =
        co_await bridge->runSource("tell application \"Spotify\" to open location (get id of current track)");
}

} // namespace

SpotifyClient SpotifyClient::live(std::shared_ptr<SpotifyBridgeActor> bridge) {
    // A bridge passed in is used as it is; null makes a new one.
    const Bridge b = bridge ? std::move(bridge) : SpotifyBridgeActor::make();
    const auto boolean = [](const ScriptReply& reply) { return reply.booleanValue(); };
    SpotifyClient client{
        .isRunning = [b] { return spotifyRuns(b); },
        .verifiedArtwork = [b](std::string trackID) { return b->verifiedArtwork(std::move(trackID)); },
        .isRepeating = [b, boolean] { return named(b, "isRepeating", false, boolean); },
        .toggleRepeat = [b, boolean] { return named(b, "toggleRepeat", false, boolean); },
        .spotifyURL = [b] { return b->spotifyURL(); },
        .revealCurrentTrack = [b] { return reveal(b); },
    };
    // Must come after the initializer above, since it works on the client in place.
    setUpShared(client, b, PlayerType::spotify, "Spotify");
    return client;
}

SpotifyClient SpotifyClient::placeholder() {
    const auto name = [](std::string_view operation) { return "SpotifyClient." + std::string(operation); };
    SpotifyClient client{
        .verifiedArtwork =
            answeringUnimplemented<std::string>(name("verifiedArtwork"), std::optional<Bytes>()),
        .isRepeating = answeringUnimplemented(name("isRepeating"), false),
        .toggleRepeat = answeringUnimplemented(name("toggleRepeat"), false),
        .spotifyURL = answeringUnimplemented(name("spotifyURL"), std::optional<WebURL>()),
    };
    setUpSharedPlaceholders(client, "SpotifyClient");
    return client;
}

} // namespace lyrewave
