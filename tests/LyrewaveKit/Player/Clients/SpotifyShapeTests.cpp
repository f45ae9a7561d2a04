/*
 * Feeds the Spotify code with metadata from a scripted MPRIS player, so that shapes a real player
 * rarely offers on demand can be checked. The first test sets one kind of item after another and
 * reads each back through the client. The artwork tests add a local HTTPS server and go through
 * the bridge: showTrack changes what the player names, the bridge fetches it, and the server's
 * request list shows which addresses were really asked for.
 */
#include "LyrewaveKit/Player/Clients/SpotifyClient.h"
#include "LyrewaveKit/Player/MusicBridge/SpotifyBridgeActor.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/MprisTestPlayer/MprisTestPlayer.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <QDBusObjectPath>
#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString spotifyName = QStringLiteral("org.mpris.MediaPlayer2.spotify");

TEST(SpotifyShape, ReadsBothTrackIdFormsAnAdvertisementAndAnEpisode) {
    MprisTestPlayer spotify(spotifyName);
    const SpotifyClient client = SpotifyClient::live();
    // One kind of item and what the client has to make of it. The first two rows differ only in
    // asPath, whether the id is sent as an object path or as text, and expect the same track. Only
    // a track yields a trackID: the ad and the episode carry the same 6abc in their URI and still
    // give none.
    struct Case {
        QString kind;
        bool asPath;
        std::string uri;
        std::optional<std::string> trackID;
        std::optional<std::string> mediaKind;
        bool isAdvertisement;
    };
    const Case cases[] = {
        {"track", true, "spotify:track:6abc", "6abc", "song", false},
        {"track", false, "spotify:track:6abc", "6abc", "song", false},
        {"ad", true, "spotify:ad:6abc", std::nullopt, std::nullopt, true},
        {"episode", true, "spotify:episode:6abc", std::nullopt, "podcast", false},
    };
    for (const Case& entry : cases) {
        spotify.set(player, QStringLiteral("Metadata"),
                    spotifyMetadata(entry.kind, QStringLiteral("6abc"), entry.asPath));
        const auto track = await(client.currentTrack());
        ASSERT_TRUE(track) << entry.uri;
        EXPECT_EQ(track->title, "Title 6abc");
        EXPECT_EQ(track->artist, "First Artist, Second Artist");
        EXPECT_EQ(track->albumArtist, "First Artist");
        EXPECT_EQ(track->duration, 215.0);
        EXPECT_EQ(track->spotifyURI, entry.uri);
        EXPECT_EQ(track->spotifyTrackID, entry.trackID);
        EXPECT_EQ(track->mediaKind, entry.mediaKind);
        EXPECT_EQ(track->isAdvertisement, entry.isAdvertisement);
    }
    // The player still shows the last row, so the link is the episode's.
    const auto url = await(client.spotifyURL());
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), "https://open.example/episode/6abc");
}

// Sets up the server, the scripted player and the bridge for the artwork tests. The members are
// built in the order they are declared, and that order matters: the server needs the authority,
// the session needs both, and the bridge takes the session.
class SpotifyArtwork : public testing::Test {
protected:
    TestAuthority authority;
    HttpsServer server{authority, {"artwork.example"}};
    // Trusts the test authority's certificate and leads artwork.example to the local server, so
    // the addresses below look like ordinary https ones while no request leaves the machine.
    std::shared_ptr<const HttpSession> session = std::make_shared<const HttpSession>(HttpSession::Settings{
        .caFile = authority.certificateFile(), .connectTo = {server.connectTo("artwork.example")}});
    MprisTestPlayer spotify{spotifyName};
    std::shared_ptr<SpotifyBridgeActor> bridge = SpotifyBridgeActor::make(nullptr, Bundle::main(), session);

    // Puts a track with this id and artwork address on the player, replacing whatever it showed
    // before.
    void showTrack(const QString& id, const QString& artUrl) {
        QVariantMap metadata = spotifyMetadata(QStringLiteral("track"), id, true);
        metadata.insert(QStringLiteral("mpris:artUrl"), artUrl);
        spotify.set(player, QStringLiteral("Metadata"), metadata);
    }
};

TEST_F(SpotifyArtwork, IsDownloadedOverHttpsForTheNamedTrackOnly) {
    const std::string image(150, '\x89');
    server.reply("/image/abc", {.status = 200, .body = image});
    server.reply("/gone/abc", {.status = 404, .body = std::string(400, 'x')});

    showTrack("abc", "https://artwork.example/image/abc");
    EXPECT_EQ(await(bridge->verifiedArtwork("abc")), toBytes(image));
    // The player shows abc while abd is asked for, so its artwork must not be handed out under the
    // wrong id.
    EXPECT_EQ(await(bridge->verifiedArtwork("abd")), std::nullopt) << "another track";
    EXPECT_TRUE(logged("No verified artwork URL for track"));
    EXPECT_EQ(await(bridge->currentTrackArtwork()), toBytes(image)) << "unverified: whatever the reply names";

    // Same host and path as before, only the scheme differs, so the refusal can come from nothing
    // else. The unverified call refuses it too.
    showTrack("abc", "http://artwork.example/image/abc");
    EXPECT_EQ(await(bridge->verifiedArtwork("abc")), std::nullopt);
    EXPECT_EQ(await(bridge->currentTrackArtwork()), std::nullopt);
    EXPECT_TRUE(logged("No artwork URL available"));

    showTrack("abc", "https://artwork.example/gone/abc");
    EXPECT_EQ(await(bridge->verifiedArtwork("abc")), toBytes(std::string(400, 'x')))
        << "the status is not looked at";
    // Two requests for the image, one verified and one not, and one for the gone address. Asking
    // for abd and the http address added none.
    EXPECT_EQ(server.requests().size(), 3u) << "the http URL was never fetched";

    // A server that dies midway through its answer.
    server.handle("/cut/abc", [](HttpsServer::Exchange& exchange) {
        // Announces 400 bytes, sends the 4 of "half" and closes, so the body is plainly
        // incomplete.
        std::ignore = exchange.sendHead(200, {{"Content-Length", "400"}}) && exchange.send("half");
        exchange.cut();
    });
    showTrack("abc", "https://artwork.example/cut/abc");
    // Earlier lines are dropped so that the one expected below can only come from this fetch.
    clearLog();
    EXPECT_EQ(await(bridge->verifiedArtwork("abc")), std::nullopt);
    EXPECT_TRUE(logged("error LyrewaveKit SpotifyBridge: Failed to fetch artwork: <private>"));
}

} // namespace
} // namespace lyrewave::test
