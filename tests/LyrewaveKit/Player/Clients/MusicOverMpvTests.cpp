/*
 * Drives the Apple Music client against an mpv player on the session bus, from plain reads and
 * commands to calls that MPRIS has no answer for. Each test starts its own mpv with two generated
 * songs before it makes the live client, then awaits the client's asynchronous calls one by one. A
 * command can return before the player's state shows its effect, so results of commands are mostly
 * polled with waitUntil instead of being read once. The last test pairs neutral return values with
 * the log lines that tell a failed call from a real zero or false.
 */
#include "LyrewaveKit/Player/Clients/AppleMusicClient.h"
#include "LyrewaveKit/Player/MusicBridge/MusicBridgeError.h"
#include "PlayerTestSupport.h"
#include "tests/support/Mpv/MpvPlayer.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

TEST(MusicOverMpv, ReadsAndChangesTheTrackStatePositionVolumeAndRepeat) {
    MpvPlayer mpv(twoSongs());
    const AppleMusicClient music = AppleMusicClient::live();

    const auto track = await(music.currentTrack());
    ASSERT_TRUE(track);
    EXPECT_EQ(track->title, "First Song");
    EXPECT_EQ(track->artist, "Some Artist");
    EXPECT_EQ(track->album, "Some Album");
    EXPECT_EQ(track->genre, "Ambient");
    ASSERT_TRUE(track->duration);
    // The file is written 35 s long; the tolerance leaves room for how the player reports the
    // length.
    EXPECT_NEAR(*track->duration, 35, 0.1);
    EXPECT_EQ(track->isInLibrary, true) << "a file";
    EXPECT_FALSE(track->isLiveStream);
    EXPECT_EQ(track->isLoved, false);
    EXPECT_EQ(await(music.playerState()), PlayerState::playing);

    await(music.setVolume(30));
    EXPECT_TRUE(waitUntil([&] { return await(music.volume()) == 30; }));
    // Out of range on purpose: 250 has to arrive at the player as 100, not be dropped and leave
    // the 30 set above.
    await(music.setVolume(250));
    EXPECT_TRUE(waitUntil([&] { return await(music.volume()) == 100; })) << "clamped";

    await(music.setPlayerPosition(20));
    EXPECT_TRUE(waitUntil([&] {
        // The song keeps playing after the seek, so the position is accepted within a window: a
        // little before 20 for an inexact seek, up to 22 for time that passes while polling.
        const double position = await(music.playerPosition());
        return position > 19.5 && position < 22;
    }));

    EXPECT_EQ(await(music.repeatMode()), RepeatMode::off);
    // Starting from off, three toggles pass through all and one and come back to off, so the order
    // of the cycle is checked as well as its members.
    const std::optional<RepeatMode> cycle[] = {RepeatMode::all, RepeatMode::one, RepeatMode::off};
    for (const auto expected : cycle)
        EXPECT_EQ(await(music.toggleRepeatMode()), expected);

    await(music.playPause());
    EXPECT_TRUE(waitUntil([&] { return await(music.playerState()) == PlayerState::paused; }));
    EXPECT_TRUE(await(music.isRunning()));
}

TEST(MusicOverMpv, ItsTrackStreamYieldsTheNextTrackAfterNextTrack) {
    MpvPlayer mpv(twoSongs());
    const AppleMusicClient music = AppleMusicClient::live();
    // Counted before subscribing, since only the growth matters: this process may already hold
    // rules of its own.
    const int before = matchRules();
    auto changes = music.trackChanges();
    // Following the names, the player's name and its changes.
    ASSERT_TRUE(waitUntil([&] { return matchRules() >= before + 3; }));

    // Sent only once the rules are in place; a change signalled earlier would reach no one and the
    // loop below would wait for it in vain.
    await(music.nextTrack());
    std::optional<Track> seen;
    // The stream may first yield no track or still the first song, so earlier elements are skipped
    // until the second title shows up. A stream that ends instead stops the test at the assertion.
    while (!seen || seen->title != "Second Song") {
        const auto next = await(changes.next());
        ASSERT_TRUE(next);
        seen = *next;
    }
    EXPECT_EQ(seen->artist, "Other Artist");
    EXPECT_EQ(seen->album, "Other Album");
    ASSERT_TRUE(seen->duration);
    EXPECT_NEAR(*seen->duration, 35, 0.1) << "milliseconds above 30000 read as such";
}

TEST(MusicOverMpv, WhatMprisCannotDoAnswersNeutrallyWithItsLogLine) {
    MpvPlayer mpv(twoSongs());
    const AppleMusicClient music = AppleMusicClient::live();

    EXPECT_FALSE(await(music.toggleLove()));
    EXPECT_TRUE(logged("AppleScript error (toggleLove): {number = -1708;"));
    EXPECT_FALSE(await(music.currentTrackLoved()));
    EXPECT_EQ(await(music.currentTrackRating()), 0) << "a failed run reads as 0";
    EXPECT_TRUE(logged("AppleScript error (currentTrackRating): {number = -1708;"));
    await(music.setRating(80));
    EXPECT_TRUE(logged("AppleScript error (runtime script): {number = -1708;"));
    await(music.revealCurrentTrack());
    // The same line was already logged by setRating, so a plain search would pass without this
    // call; the count has to reach two.
    EXPECT_EQ(logCount("AppleScript error (runtime script): {number = -1708;"), 2u) << "mpv cannot raise";
    EXPECT_EQ(await(music.libraryTrackArtworkLookup("/other/track")), PlayerArtworkLookupResult::failed())
        << "no track list";
    EXPECT_EQ(await(music.currentTrackArtwork()), std::nullopt);
    EXPECT_TRUE(logged("AppleScript returned string: <private>"));

    try {
        await(music.addToLibrary());
        // Reached only if nothing was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "added to a library that the player does not have";
    } catch (const MusicBridgeError& error) {
        EXPECT_EQ(error.message(), "This player has no library that Lyrewave can add to");
    }
}

} // namespace
} // namespace lyrewave::test
