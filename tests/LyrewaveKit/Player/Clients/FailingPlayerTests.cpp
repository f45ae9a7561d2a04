/*
 * Covers what the clients and their script bridges do when a player is absent, hangs, refuses a
 * call or has no usable script. A fake player on the session bus stands in for the real one, and
 * scripts are small text files in a scratch folder. Failures reach the caller as neutral values,
 * so the log is where the tests tell one cause from another. The script tests also check which
 * loads are kept by the bridge and which are tried again.
 */
#include "LyrewaveKit/Player/Clients/AppleMusicClient.h"
#include "LyrewaveKit/Player/Clients/SpotifyClient.h"
#include "LyrewaveKit/Player/MusicBridge/AutomationPermissionClient.h"
#include "LyrewaveKit/Player/MusicBridge/MusicBridgeActor.h"
#include "LyrewaveKit/Player/MusicBridge/SpotifyBridgeActor.h"
#include "PlayerTestSupport.h"
#include "tests/support/MprisTestPlayer/MprisTestPlayer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lyrewave::test {
namespace {

// The MPRIS interface that holds the Volume and PlaybackStatus properties set on the fake player.
const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");

TEST(NoPlayer, SpotifyAnswersWithoutRunningAScriptAndMusicWithTheNotRunningLine) {
    const SpotifyClient spotify = SpotifyClient::live();
    EXPECT_EQ(await(spotify.playerState()), PlayerState::unknown);
    EXPECT_EQ(await(spotify.volume()), 0);
    EXPECT_FALSE(await(spotify.isShuffleEnabled()));
    EXPECT_EQ(await(spotify.playerPosition()), 0);
    EXPECT_EQ(await(spotify.currentTrack()), std::nullopt);
    // Commands without a player end quietly: they neither throw nor start Spotify.
    await(spotify.playPause());
    await(spotify.setVolume(40));
    EXPECT_FALSE(await(spotify.isRunning()));
    EXPECT_FALSE(logged("AppleScript error")) << "nothing was sent";
    EXPECT_FALSE(logged("Precompiled script")) << "nothing was loaded";

    // Apple Music has no such early way out: its script runs and fails with -600, and the volume
    // falls back to 0.
    const AppleMusicClient music = AppleMusicClient::live();
    EXPECT_EQ(await(music.volume()), 0);
    EXPECT_TRUE(logged("AppleScript error (volume): {number = -600;"));
    EXPECT_EQ(await(music.currentTrack()), std::nullopt);
    EXPECT_FALSE(await(music.isRunning()));

    EXPECT_EQ(AutomationPermissionClient::liveStatus(PlayerType::spotify),
              AutomationPermissionStatus::playerNotRunning);
}

TEST(HungPlayer, EachCallEndsAtItsTimeOutAndTheNextOneWorks) {
    // A short time out keeps the test quick, as the hung call below lasts until it is reached.
    setPlayerSetting("MprisPlayers.callTimeout", 0.3);
    // Makes the Apple Music client talk to the fake player's bus name.
    setPlayerSetting("MprisPlayers.appleMusic", std::string("org.mpris.MediaPlayer2.stuck"));
    MprisTestPlayer stuck(QStringLiteral("org.mpris.MediaPlayer2.stuck"));
    stuck.set(player, QStringLiteral("Volume"), 0.4);
    stuck.set(player, QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
    // With an empty error name the fake player doesn't answer this read at all, so the call ends
    // by time out, with -1712. With a name, as further down, it answers with that error at once.
    stuck.fail(QStringLiteral("Get:PlaybackStatus"), {});
    const AppleMusicClient music = AppleMusicClient::live();

    EXPECT_EQ(await(music.playerState()), PlayerState::unknown);
    EXPECT_TRUE(logged("AppleScript error (playerState): {number = -1712;"));
    // The fake volume of 0.4 is reported on the scale of 0 to 100. The call comes right after the
    // time out, so a bridge still held by the old call would show here.
    EXPECT_EQ(await(music.volume()), 40) << "the bridge is free again";

    stuck.fail(QStringLiteral("Get:Volume"), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(await(music.volume()), 0);
    EXPECT_TRUE(logged("error LyrewaveKit AppleMusicClient: Apple Events to Apple Music are not permitted "
                       "(errAEEventNotPermitted) running volume."));
    // The status is found by a ping and not by reading a property, so the refused Volume doesn't
    // change it.
    EXPECT_EQ(AutomationPermissionClient::liveStatus(PlayerType::appleMusic),
              AutomationPermissionStatus::granted)
        << "it answers a ping";
}

TEST(PrecompiledScript, IsTheScriptItselfLoadedOnceAndKeptAndNoneWhenMissing) {
    const auto bundle = Bundle::at(scratchFolder());
    ASSERT_TRUE(bundle);
    writeFile(scratchFolder() / "music_volume.scpt", "mpris Music volume\n");
    writeFile(scratchFolder() / "spotify_volume.scpt", "mpris Spotify volume\n");
    const auto music = MusicBridgeActor::make(nullptr, *bundle);
    const std::shared_ptr<const Script> first = await(music->precompiledScript("volume"));
    ASSERT_TRUE(first);
    // The file's words after "mpris" are the player and the verb; with nothing behind them the
    // list of arguments is empty.
    EXPECT_EQ(first->command(), (ScriptCommand{"Music", "volume", {}}));
    // With the file gone, only a script kept in memory can answer the next call.
    std::filesystem::remove(scratchFolder() / "music_volume.scpt");
    // Compares pointers, so it must be the very same script object and not an equal one.
    EXPECT_EQ(await(music->precompiledScript("volume")), first) << "kept, not read again";
    EXPECT_EQ(await(music->precompiledScript("playerState")), nullptr);
    // The failed lookup of playerState leaves no entry, so the first count stays at 1.
    EXPECT_EQ(await(music->cacheSizes()), (std::pair<std::size_t, std::size_t>(1, 0)));

    // Loading reaches no player: Spotify's script loads although Spotify does not run.
    EXPECT_TRUE(await(SpotifyBridgeActor::make(nullptr, *bundle)->precompiledScript("volume")));
}

TEST(MissingScript, IsLookedForAndLoggedOnEveryCall) {
    const auto bundle = Bundle::at(scratchFolder());
    ASSERT_TRUE(bundle);
    const auto music = MusicBridgeActor::make(nullptr, *bundle);
    EXPECT_EQ(await(music->runInt("volume")), std::nullopt);
    EXPECT_EQ(await(music->libraryTrackArtwork("x")), PlayerArtworkLookupResult::failed());
    // Two calls give two lines, so a missing script isn't remembered. The path is logged as
    // <private>.
    EXPECT_EQ(logCount("debug LyrewaveKit MusicBridge: Precompiled script not found: <private>"), 2u);

    // The file appears only now, and the same bridge finds it on its next call. Its verb is
    // unknown, which gives a different line, with -1708.
    writeFile(scratchFolder() / "music_volume.scpt", "mpris Music no-such-verb\n");
    EXPECT_EQ(await(music->runInt("volume")), std::nullopt);
    EXPECT_TRUE(logged(
        "debug LyrewaveKit MusicBridge: Failed to load precompiled script <private>: {number = -1708;"));
    // A script that failed to load isn't kept either, so a corrected file would be picked up
    // later.
    EXPECT_EQ(await(music->cacheSizes()), (std::pair<std::size_t, std::size_t>(0, 0)));

    // Spotify has to be on the bus here, since without it no script is looked for. The variable
    // keeps the bus name taken until the test ends.
    const MprisTestPlayer running(QStringLiteral("org.mpris.MediaPlayer2.spotify"));
    const auto spotify = SpotifyBridgeActor::make(nullptr, *bundle);
    EXPECT_EQ(await(spotify->run("playerState")), std::nullopt);
    EXPECT_TRUE(logged("debug LyrewaveKit SpotifyBridge: Precompiled script not found: <private>"));
}

} // namespace
} // namespace lyrewave::test
