/*
 * Checks the rules that turn player states, tracks and clock readings into what is shown, which
 * player is used and when a position is corrected. Times come in as arguments, so no test waits.
 * The state gate is driven through a series of calls on one object, so the order of its steps
 * matters; the other rules are asked one row or line at a time and carry nothing over.
 */
#include "LyrewaveKit/Player/Playback/PayoffState.h"
#include "LyrewaveKit/Player/Playback/PlaybackAffordances.h"
#include "LyrewaveKit/Player/Playback/PlayerSelectionPolicy.h"
#include "LyrewaveKit/Player/Playback/PlayerStateGate.h"
#include "LyrewaveKit/Player/Playback/PositionSyncPolicy.h"
#include "LyrewaveKit/Player/Playback/PresentationCommit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lyrewave::test {
namespace {

using enum PlayerType;
using Mode = PlayerSelectorPreferenceMode;

const Track song{.title = "Song", .artist = "Band", .artworkData = Bytes{1}};

// Copies the shared song before changing it, so no test can alter what another compares against.
Track with(auto change) {
    Track track = song;
    change(track);
    return track;
}

TEST(PlaybackAffordances, FollowTheKindOfItem) {
    const Track advertisement = with([](Track& track) { track.isAdvertisement = true; });
    const Track stream = with([](Track& track) {
        track.isLiveStream = true;
        track.isAdvertisement = true;
    });
    EXPECT_EQ(PlaybackAffordances::of(std::nullopt), PlaybackAffordances::unrestricted);
    EXPECT_EQ(PlaybackAffordances::of(song), PlaybackAffordances::unrestricted);
    EXPECT_EQ(PlaybackAffordances::of(advertisement), (PlaybackAffordances{false, false, true, true, false}));
    // The stream is marked as an advertisement too, yet gets the stream's own set: being live wins
    // over being an advertisement.
    EXPECT_EQ(PlaybackAffordances::of(stream), (PlaybackAffordances{false, false, false, false, true}));
}

TEST(PayoffState, FoldsStateAndTrack) {
    const PayoffState::TrackInfo info{"Song", "Band", Bytes{1}};
    // Winding in either direction counts as playing, and the denied flag outweighs even a playing
    // song. A paused player without a track is idle, since there is nothing to describe.
    const std::tuple<PlayerState, std::optional<Track>, bool, PayoffState> cases[] = {
        {PlayerState::playing, song, false, PayoffCase::Playing{info}},
        {PlayerState::rewinding, song, false, PayoffCase::Playing{info}},
        {PlayerState::fastForwarding, song, false, PayoffCase::Playing{info}},
        {PlayerState::paused, song, false, PayoffCase::Paused{info}},
        {PlayerState::stopped, song, false, PayoffCase::Idle{}},
        {PlayerState::unknown, song, false, PayoffCase::Idle{}},
        {PlayerState::paused, std::nullopt, false, PayoffCase::Idle{}},
        {PlayerState::playing, song, true, PayoffCase::Idle{}},
    };
    for (const auto& [state, track, denied, payoff] : cases)
        EXPECT_EQ(PayoffState::derive(state, track, denied), payoff) << rawValue(state);
    // Artwork takes part in equality: two states that differ in one byte of it are unequal, so new
    // artwork counts as a change.
    EXPECT_NE(PayoffState(PayoffCase::Playing{info}),
              PayoffState(PayoffCase::Playing{{"Song", "Band", Bytes{2}}}));
}

TEST(PlayerStateGate, BelievesOnlyTheTargetWithinTheWindow) {
    PlayerStateGate gate;
    // Before any command is issued there is no target to wait for, so a report passes straight
    // through.
    EXPECT_EQ(gate.reconcile(PlayerState::paused, 1, 2), PlayerState::paused);
    gate.issue(PlayerState::playing, 10.0);
    // The target is playing, issued at 10 with a window of 2 seconds. Seeing the target at 11.5
    // doesn't open the gate: a paused report at 11.9 is still held back. At 12.0 the elapsed time
    // equals the window, which already counts as over, so the same report gets through.
    const std::tuple<PlayerState, double, std::optional<PlayerState>> steps[] = {
        {PlayerState::paused, 11.0, std::nullopt},
        {PlayerState::playing, 11.5, PlayerState::playing},
        {PlayerState::paused, 11.9, std::nullopt},
        {PlayerState::paused, 12.0, PlayerState::paused},
        {PlayerState::stopped, 12.1, PlayerState::stopped},
    };
    for (const auto& [incoming, at, shown] : steps)
        EXPECT_EQ(gate.reconcile(incoming, at, 2), shown) << at;
    // Once the window has passed, the target is dropped, so later reports aren't measured against
    // it.
    EXPECT_EQ(gate.target, std::nullopt);

    gate.issue(PlayerState::paused, 20);
    EXPECT_EQ(gate.reconcile(std::nullopt, 20.5, 2), std::nullopt);
    gate.clear();
    EXPECT_EQ(gate.reconcile(PlayerState::playing, 20.5, 2), PlayerState::playing);
    // Clearing drops the target but keeps the time of issue, so that time alone doesn't tell
    // whether a command is pending.
    EXPECT_EQ(gate.issuedAt, 20);
}

TEST(PlayerSelectionPolicy, ChoosesThePlayerToActivate) {
    // The current player comes first, then a preferred one, then the last active one, and Apple
    // Music when none is known. The third row has a preference beating the last active player, the
    // fourth a current player beating the preference.
    const std::tuple<std::optional<PlayerType>, std::optional<PlayerType>, Mode, PlayerType> cases[] = {
        {std::nullopt, std::nullopt, Mode::automatic(), appleMusic},
        {std::nullopt, spotify, Mode::automatic(), spotify},
        {std::nullopt, spotify, Mode::preferred(appleMusic), appleMusic},
        {spotify, std::nullopt, Mode::preferred(appleMusic), spotify},
    };
    for (const auto& [current, lastActive, mode, target] : cases)
        EXPECT_EQ(PlayerSelectionPolicy::activationTarget(current, lastActive, mode), target)
            << mode.description();
}

TEST(PlayerSelectionPolicy, DecidesWhoseNotificationsCount) {
    using PlayerSelectionPolicy::pinSuppresses;
    using PlayerSelectionPolicy::shouldAdoptNotifyingPlayer;
    // A pin silences a notifying player only if it names a different one and the last argument is
    // true. An empty pin silences nobody.
    EXPECT_TRUE(pinSuppresses(spotify, appleMusic, true));
    EXPECT_FALSE(pinSuppresses(spotify, appleMusic, false));
    EXPECT_FALSE(pinSuppresses(appleMusic, appleMusic, true));
    EXPECT_FALSE(pinSuppresses(spotify, std::nullopt, true));

    EXPECT_TRUE(shouldAdoptNotifyingPlayer(spotify, false, std::nullopt, true));
    EXPECT_TRUE(shouldAdoptNotifyingPlayer(spotify, false, spotify, true));
    // Against a different current player the two flags decide: of the pairs tried, only true
    // followed by false lets the notifier take over.
    EXPECT_TRUE(shouldAdoptNotifyingPlayer(spotify, true, appleMusic, false));
    EXPECT_FALSE(shouldAdoptNotifyingPlayer(spotify, true, appleMusic, true));
    EXPECT_FALSE(shouldAdoptNotifyingPlayer(spotify, false, appleMusic, false));
}

TEST(PlayerSelectionPolicy, KeepsOrFindsAPlayerAfterOneQuits) {
    using PlayerSelectionPolicy::playerAfterTermination;
    // The first argument is the player that quit, the second the current one. If they are the
    // same, the other player takes over when the flag is true, and none is left when it is false.
    // If they differ, the current choice stands, and an empty choice stays empty even with the
    // flag true.
    EXPECT_EQ(playerAfterTermination(spotify, spotify, true), appleMusic);
    EXPECT_EQ(playerAfterTermination(spotify, spotify, false), std::nullopt);
    EXPECT_EQ(playerAfterTermination(appleMusic, appleMusic, true), spotify);
    EXPECT_EQ(playerAfterTermination(spotify, appleMusic, false), appleMusic);
    EXPECT_EQ(playerAfterTermination(spotify, std::nullopt, true), std::nullopt);
}

TEST(PlayerSelectionPolicy, ListsRunningPlayersInAFixedOrder) {
    using Entry = PlayerSelectionPolicy::MenuEntry;
    const std::vector<PlayerType> running{spotify, appleMusic, spotify};
    // Spotify stands first and twice in the input, yet the result starts with Apple Music and
    // lists each player once. The current player only sets an entry's flag; it gets no entry of
    // its own when the running list is empty.
    EXPECT_EQ(PlayerSelectionPolicy::menuEntries(spotify, running),
              (std::vector<Entry>{{appleMusic, false}, {spotify, true}}));
    EXPECT_EQ(PlayerSelectionPolicy::menuEntries(std::nullopt, running),
              (std::vector<Entry>{{appleMusic, false}, {spotify, false}}));
    EXPECT_EQ(PlayerSelectionPolicy::menuEntries(appleMusic, {}), std::vector<Entry>{});
    EXPECT_EQ((Entry{spotify, true}.id()), "spotify");
    EXPECT_TRUE(PlayerSelectionPolicy::shouldOfferSwitcher(running));
    EXPECT_FALSE(PlayerSelectionPolicy::shouldOfferSwitcher(std::vector{spotify}));
}

TEST(PositionSyncPolicy, ResyncsOnlyAPlayingTimelineThatDrifted) {
    const Date anchor = Date::since1970(1000);
    // The expected position is 10 plus the seconds since the anchor. At the anchor, 10.75 is off
    // by exactly 0.75 and is tolerated, while 10.76 and 9.24 are off by 0.76 and aren't. Five
    // seconds later 15.0 fits exactly. A clock behind the anchor or a NaN time must also lead to a
    // resync; a plain "greater than" test would be false for NaN.
    const std::tuple<double, Date, bool, bool, bool> cases[] = {
        {10.75, anchor + 0, true, true, false}, {10.76, anchor + 0, true, true, true},
        {9.24, anchor + 0, true, true, true},   {15.0, anchor + 5, true, true, false},
        {10.0, anchor - 1, true, true, true},   {10.0, Date::since1970(NAN), true, true, true},
        {99.0, anchor + 0, false, true, false}, {99.0, anchor + 0, true, false, false},
    };
    for (const auto& [polled, now, playing, timeline, resync] : cases)
        EXPECT_EQ(PositionSyncPolicy::shouldResync(10, anchor, polled, now, playing, timeline), resync)
            << polled << " at " << now.secondsSince1970;
}

TEST(PresentationCommit, DefersOnlyAnEmptyState) {
    EXPECT_EQ(PresentationCommit::deferred(0.5), PresentationCommit::deferred(0.5));
    // A delay of zero is still a deferral and doesn't turn into an immediate commit.
    EXPECT_NE(PresentationCommit::deferred(0), PresentationCommit::commitNow());
    EXPECT_EQ(EmptyStateGrace{1.5}.decision(true), PresentationCommit::commitNow());
    EXPECT_EQ(EmptyStateGrace{1.5}.decision(false), PresentationCommit::deferred(1.5));
}

} // namespace
} // namespace lyrewave::test
