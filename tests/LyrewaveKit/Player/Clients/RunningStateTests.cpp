#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "LyrewaveKit/Player/Selector/PlayerRunningState.h"
#include "tests/support/MprisTestPlayer/MprisTestPlayer.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <memory>

namespace lyrewave::test {
namespace {

TEST(PlayerRunningState, LogsEachLaunchOfAPlayersNameAndRefreshesWithItsOwnLinesAlone) {
    PlayerRunningState running(MprisPlayerNames::shared());
    int spotifyChanges = 0;
    const Subscription counting = running.spotifyRunning().observe([&](bool) { ++spotifyChanges; });

    const MprisTestPlayer instance(QStringLiteral("org.mpris.MediaPlayer2.spotify.instance7"));
    ASSERT_TRUE(waitUntil([&] { return running.spotifyRunning().get(); }));
    EXPECT_EQ(logCount("info LyrewaveKit PlayerSelector: Spotify launched"), 1u);
    // The name itself now stands for Spotify: another launch, though Spotify was running already.
    auto plain = std::make_unique<MprisTestPlayer>(QStringLiteral("org.mpris.MediaPlayer2.spotify"));
    EXPECT_TRUE(waitUntil([] { return logCount("info LyrewaveKit PlayerSelector: Spotify launched") == 2; }));
    EXPECT_EQ(spotifyChanges, 1) << "the flag did not change again";

    running.refresh();
    EXPECT_TRUE(logged("debug LyrewaveKit PlayerSelector: refresh() confirmed running state unchanged: "
                       "Music=false, Spotify=true"));

    // Seen by the refresh before the bus tells of it: the refresh's line, and no launch of its own.
    const MprisTestPlayer music(QStringLiteral("org.mpris.MediaPlayer2.vlc"));
    running.refresh();
    EXPECT_TRUE(running.appleMusicRunning().get());
    EXPECT_TRUE(logged("info LyrewaveKit PlayerSelector: refresh() changed running state: "
                       "Music=false->true, Spotify=true->true"));
    EXPECT_FALSE(logged("Apple Music launched"));
    // The launch itself, when the bus tells of it.
    EXPECT_TRUE(waitUntil([] { return logged("info LyrewaveKit PlayerSelector: Apple Music launched"); }));

    plain.reset();
    EXPECT_TRUE(waitUntil([] { return logged("info LyrewaveKit PlayerSelector: Spotify terminated"); }));
    EXPECT_TRUE(running.spotifyRunning().get()) << "its instance still runs";
}

} // namespace
} // namespace lyrewave::test
