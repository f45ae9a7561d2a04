/*
 * Runs two mpv players at once, one as Music and one as Spotify, and follows which of them the
 * client treats as current. The first test is one long sequence: each step relies on the playing
 * states, the preference and the last active player left by the step before, so steps cannot be
 * reordered freely. Commands are checked by asking each mpv directly for its status. The second
 * test uses the selector without any player and shows which parts of its state outlive it through
 * the defaults.
 */
#include "LyrewaveKit/Player/Clients/MusicPlayerClient.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "LyrewaveKit/Player/Selector/PlayerSelector.h"
#include "LyrewaveKit/Player/Selector/PlayerSelectorSettings.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "PlayerTestSupport.h"
#include "tests/support/Mpv/MpvPlayer.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <csignal>

namespace lyrewave::test {
namespace {

const std::string playerInterface = "org.mpris.MediaPlayer2.Player";

// Asks the player over the bus, past the client under test, so a wrong idea of the state inside
// the client cannot hide. An answer that is not text reads as empty and matches no status.
std::string statusOf(const MpvPlayer& mpv) {
    return await(MprisPlayer(mpv.busName()).get(playerInterface, "PlaybackStatus")).text().value_or("");
}

TEST(TwoPlayers, FollowTheSelectionRulesAndACommandReachesOnlyTheCurrentOne) {
    MpvPlayer music(twoSongs());
    MpvPlayer spotify(twoSongs());
    ASSERT_NE(music.busName(), spotify.busName());
    // Both players are mpv, so this setting is what makes the second one Spotify; the other is
    // taken for Music.
    setPlayerSetting("MprisPlayers.spotify", spotify.busName());
    const MusicPlayerClient client = MusicPlayerClient::live();
    // The rules below choose between running players, so both have to be seen before the first
    // choice is checked.
    ASSERT_TRUE(waitUntil([&] { return await(client.runningPlayers()).size() == 2; }));

    // Both run and nothing was active: Music.
    EXPECT_EQ(await(client.currentPlayerType()), PlayerType::appleMusic);
    await(client.playPause());
    ASSERT_TRUE(waitUntil([&] { return statusOf(music) == "Paused"; }));
    EXPECT_EQ(statusOf(spotify), "Playing") << "the other player heard nothing";

    // Music paused, Spotify playing: Spotify is adopted, and with it the current player.
    await(client.initializeActivePlayer());
    EXPECT_EQ(await(client.currentPlayerType()), PlayerType::spotify);
    EXPECT_EQ(await(client.linkTargetPlayerType()), PlayerType::spotify);
    EXPECT_EQ(await(client.capabilities()), PlayerCapabilities::spotify);
    EXPECT_EQ(await(client.currentTrackLoved()), std::nullopt);
    EXPECT_THROW(await(client.addToLibrary()), std::runtime_error);

    await(client.setPreferredPlayer(PlayerType::appleMusic));
    EXPECT_EQ(await(client.currentPlayerType()), PlayerType::appleMusic);
    EXPECT_EQ(await(client.preferredPlayer()), PlayerType::appleMusic);
    EXPECT_EQ(PlayerSelectorSettings::preferenceMode.read(playerDefaults()),
              PlayerSelectorPreferenceMode::preferred(PlayerType::appleMusic));

    // The override's player is killed: the selection published with the override's end no longer counts it.
    auto selections = client.playerSelectionChanges();
    await(client.setPreferredPlayer(std::nullopt));
    // The outer optional is empty when the stream ends, the inner one when no player is selected,
    // so the expected value is wrapped twice.
    EXPECT_EQ(await(selections.next()), std::optional<std::optional<PlayerType>>(PlayerType::spotify))
        << "automatic: Spotify was active last";
    await(client.setSessionOverride(PlayerType::spotify));
    EXPECT_EQ(await(selections.next()), std::optional<std::optional<PlayerType>>(PlayerType::spotify));
    // This signal cannot be caught, so mpv gets no chance to say goodbye and its end is noticed
    // from outside.
    spotify.process().signal(SIGKILL);
    EXPECT_EQ(await(selections.next()), std::optional<std::optional<PlayerType>>(PlayerType::appleMusic));
    EXPECT_TRUE(logged("Clearing session override - <private> quit"));
    EXPECT_EQ(await(client.currentPlayerType()), PlayerType::appleMusic);

    // Music has been paused since the first playPause, so the same command now starts it again.
    await(client.playPause());
    EXPECT_TRUE(waitUntil([&] { return statusOf(music) == "Playing"; }));
}

TEST(PlayerSelectorState, KeepsThePreferenceAndTheLastActivePlayerAcrossARestart) {
    // Shared by both selectors and with no player started here, so neither of them finds one
    // running.
    PlayerRunningState running(MprisPlayerNames::shared());
    {
        PlayerSelector before(playerDefaults(), running);
        EXPECT_EQ(before.currentPlayer(), std::nullopt);
        EXPECT_EQ(before.activationTarget(), PlayerType::appleMusic);
        before.setPreferenceMode(PlayerSelectorPreferenceMode::preferred(PlayerType::spotify));
        // Spotify is preferred, yet a preference for a player that is not running does not turn
        // Music's notification away; Music becomes the last active player.
        EXPECT_TRUE(before.handlePlayerNotification(PlayerType::appleMusic, true)) << "Spotify does not run";
        before.setSessionOverride(PlayerType::appleMusic);
    }
    PlayerSelector after(playerDefaults(), running);
    EXPECT_EQ(after.preferenceMode(), PlayerSelectorPreferenceMode::preferred(PlayerType::spotify));
    EXPECT_EQ(after.lastActivePlayer(), PlayerType::appleMusic);
    EXPECT_EQ(after.sessionOverride(), std::nullopt) << "for the session only";
    // The two targets part here: links follow the last active player, Music, while activation
    // follows the preference, Spotify.
    EXPECT_EQ(after.linkTargetPlayer(), PlayerType::appleMusic);
    EXPECT_EQ(after.activationTarget(), PlayerType::spotify);
}

} // namespace
} // namespace lyrewave::test
