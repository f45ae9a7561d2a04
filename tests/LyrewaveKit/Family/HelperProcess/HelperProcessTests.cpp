/*
 * Checks the rules by which the program follows its helper process: whether it runs, why it ended,
 * and whether and when to start it again. The tracker turns reports of differing reliability into
 * one state, and the relaunch policy turns exits into delays. The hold, the grace period and the
 * classification deal with quits that the helper, the user or the session caused. The tests pass
 * in every time themselves, so limits can be met exactly and nothing waits for a clock.
 */
#include "LyrewaveKit/Family/HelperProcess/HelperExitTracker.h"
#include "LyrewaveKit/Family/HelperProcess/HelperRelaunchPolicy.h"
#include "LyrewaveKit/Family/HelperProcess/HelperSessionEndGrace.h"
#include "LyrewaveKit/Family/HelperProcess/HelperTermination.h"
#include "LyrewaveKit/Family/HelperProcess/HelperUserQuitHold.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using Tracker = HelperExitTracker;
using Outcome = Tracker::Outcome;

// An arbitrary fixed start; only the differences from it matter.
const Date t0 = Date::since1970(1'700'000'000);

/// A tracker in the given state, reached through its own operations.
Tracker trackerIn(const Tracker::State& state) {
    Tracker tracker;
    // Unknown is the state of a new tracker, so it matches none of the branches and needs no
    // operation.
    if (const auto* launching = std::get_if<Tracker::Launching>(&state))
        tracker.launchRequested(launching->since);
    else if (const auto* watching = std::get_if<Tracker::Watching>(&state))
        tracker.helperFound(watching->pid, true);
    else if (const auto* unwatched = std::get_if<Tracker::Unwatched>(&state))
        tracker.helperFound(unwatched->pid, false);
    else if (const auto* noticed = std::get_if<Tracker::ExitNoticed>(&state)) {
        // With a pid, the tracker first has to find the helper unwatched, so that the quit notice
        // keeps that pid. Without one, the notice arrives in the unknown state.
        if (noticed->pid)
            tracker.helperFound(*noticed->pid, false);
        tracker.signal(Tracker::QuitNotice{});
    } else if (std::holds_alternative<Tracker::Exited>(state))
        tracker.signal(Tracker::WorkspaceExit{1});
    // Guards the table tests: a case that did not begin in its intended state would prove nothing.
    EXPECT_EQ(tracker.state(), state);
    return tracker;
}

TEST(HelperExitTracker, TrustsEachStateOnlyTheReportsThatSpeakForIt) {
    struct Case {
        Tracker::State before;
        Tracker::Signal signal;
        Tracker::State after;
        Outcome outcome;
    };
    const Tracker::State exited = Tracker::Exited{};
    // A watched helper is gone only when the watch fires for its own pid, so even a workspace exit
    // with pid 42 is ignored there. Unwatched, the matching workspace exit counts. A quit notice
    // also reports the exit, but leaves ExitNoticed until a workspace exit confirms it with
    // confirmedGone, so the exit is not reported twice. If no pid is known, the workspace exit of
    // any pid is accepted, as with 7.
    const Case cases[] = {
        {Tracker::Launching{t0}, Tracker::LaunchFailed{}, exited, Outcome::exited},
        {Tracker::Launching{t0}, Tracker::WatchFired{42}, Tracker::Launching{t0}, Outcome::ignore},
        {Tracker::Launching{t0}, Tracker::QuitNotice{}, Tracker::Launching{t0}, Outcome::ignore},
        {Tracker::Watching{42}, Tracker::WatchFired{42}, exited, Outcome::exited},
        {Tracker::Watching{42}, Tracker::WatchFired{43}, Tracker::Watching{42}, Outcome::ignore},
        {Tracker::Watching{42}, Tracker::WorkspaceExit{42}, Tracker::Watching{42}, Outcome::ignore},
        {Tracker::Watching{42}, Tracker::QuitNotice{}, Tracker::Watching{42}, Outcome::ignore},
        {Tracker::Unwatched{42}, Tracker::WorkspaceExit{42}, exited, Outcome::exited},
        {Tracker::Unwatched{42}, Tracker::WorkspaceExit{43}, Tracker::Unwatched{42}, Outcome::ignore},
        {Tracker::Unwatched{42}, Tracker::WatchFired{42}, Tracker::Unwatched{42}, Outcome::ignore},
        {Tracker::Unwatched{42}, Tracker::QuitNotice{}, Tracker::ExitNoticed{42}, Outcome::exited},
        {Tracker::ExitNoticed{42}, Tracker::WorkspaceExit{42}, exited, Outcome::confirmedGone},
        {Tracker::ExitNoticed{42}, Tracker::WorkspaceExit{43}, Tracker::ExitNoticed{42}, Outcome::ignore},
        {Tracker::ExitNoticed{42}, Tracker::QuitNotice{}, Tracker::ExitNoticed{42}, Outcome::ignore},
        {Tracker::ExitNoticed{}, Tracker::WorkspaceExit{7}, exited, Outcome::confirmedGone},
        {Tracker::Unknown{}, Tracker::WorkspaceExit{7}, exited, Outcome::exited},
        {Tracker::Unknown{}, Tracker::QuitNotice{}, Tracker::ExitNoticed{}, Outcome::exited},
        {Tracker::Unknown{}, Tracker::WatchFired{7}, Tracker::Unknown{}, Outcome::ignore},
        {Tracker::Unknown{}, Tracker::LaunchFailed{}, Tracker::Unknown{}, Outcome::ignore},
        {exited, Tracker::LaunchFailed{}, exited, Outcome::ignore},
        {exited, Tracker::WorkspaceExit{1}, exited, Outcome::ignore},
        {exited, Tracker::QuitNotice{}, exited, Outcome::ignore},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& test = cases[index];
        // Each case gets a new tracker, so no state carries over.
        Tracker tracker = trackerIn(test.before);
        EXPECT_EQ(tracker.signal(test.signal), test.outcome) << "case " << index;
        EXPECT_EQ(tracker.state(), test.after) << "case " << index;
    }
}

TEST(HelperExitTracker, CannotTellWhetherALaunchThatTookTooLongRuns) {
    Tracker tracker;
    EXPECT_EQ(tracker.isRunning(t0), std::nullopt);
    EXPECT_TRUE(tracker.adoptsFromRunningList(t0));

    tracker.launchRequested(t0);
    // A requested launch counts as running for less than 5 seconds. From 5.0 on the answer is
    // unknown, and the list of running programs may be used to find the helper.
    EXPECT_EQ(tracker.isRunning(t0 + 4.9), true);
    EXPECT_FALSE(tracker.adoptsFromRunningList(t0 + 4.9));
    EXPECT_EQ(tracker.isRunning(t0 + 5.0), std::nullopt);
    EXPECT_TRUE(tracker.adoptsFromRunningList(t0 + 5.0));

    // Only a working watch proves that the helper runs, and only Exited proves that it does not.
    // None of these states takes a helper from the running list.
    const std::pair<Tracker::State, std::optional<bool>> states[] = {{Tracker::Watching{3}, true},
                                                                     {Tracker::Unwatched{3}, std::nullopt},
                                                                     {Tracker::ExitNoticed{3}, std::nullopt},
                                                                     {Tracker::Exited{}, false}};
    for (const auto& [state, running] : states) {
        const Tracker other = trackerIn(state);
        EXPECT_EQ(other.isRunning(t0), running) << state.index();
        EXPECT_FALSE(other.adoptsFromRunningList(t0)) << state.index();
    }
}

TEST(HelperRelaunchPolicy, BacksOffWhileTheHelperKeepsExitingQuicklyAndThenGivesUp) {
    using Decision = HelperRelaunchPolicy::Decision;
    using Relaunch = HelperRelaunchPolicy::Relaunch;
    HelperRelaunchPolicy policy;
    std::vector<Decision> decisions;
    Date now = t0;
    for (int exit = 0; exit < 6; ++exit) {
        // Every run lasts 10 seconds and counts as quick. The delay doubles from 1 to 16 over five
        // exits, and the sixth gives up.
        policy.recordLaunch(now);
        now = now + 10;
        decisions.push_back(policy.helperExited(now, true));
    }
    EXPECT_THAT(decisions,
                testing::ElementsAre(Decision(Relaunch{1}), Decision(Relaunch{2}), Decision(Relaunch{4}),
                                     Decision(Relaunch{8}), Decision(Relaunch{16}),
                                     Decision(HelperRelaunchPolicy::GiveUp{})));

    // Exactly the stable uptime is not quick, and ends the streak.
    policy.recordLaunch(now);
    EXPECT_EQ(policy.helperExited(now + 30, true), Decision(Relaunch{1}));
    EXPECT_EQ(policy.consecutiveQuickExits(), 0);

    // Without a recorded launch, a streak goes on but none starts.
    EXPECT_EQ(policy.helperExited(now + 40, true), Decision(Relaunch{1}));
    EXPECT_EQ(policy.consecutiveQuickExits(), 0);
    policy.recordLaunch(now + 50);
    EXPECT_EQ(policy.helperExited(now + 51, true), Decision(Relaunch{1}));
    // This exit has no launch of its own, but follows a quick one a second earlier. It raises the
    // count from 1 to 2 and with it the delay.
    EXPECT_EQ(policy.helperExited(now + 52, true), Decision(Relaunch{2}));
    EXPECT_EQ(policy.lastLaunchAt(), std::nullopt);

    // A closed gate leaves everything as it was.
    policy.recordLaunch(now + 60);
    // The launch time is not used up and the count stays 2, unlike after an exit with the gate
    // open.
    EXPECT_EQ(policy.helperExited(now + 61, false), Decision(HelperRelaunchPolicy::Ignore{}));
    EXPECT_EQ(policy.lastLaunchAt(), now + 60);
    EXPECT_EQ(policy.consecutiveQuickExits(), 2);
    policy.reset();
    EXPECT_EQ(policy.lastLaunchAt(), std::nullopt);
    EXPECT_EQ(policy.consecutiveQuickExits(), 0);
}

TEST(HelperRelaunchPolicy, WaitsForARunningHelperAtMostFiveTimes) {
    for (int waits = 0; waits <= 6; ++waits) {
        // Both flags must be true, and waits counts those already made: 0 to 4 allow another, 5
        // and 6 do not.
        EXPECT_EQ(HelperRelaunchPolicy::shouldWaitForExit(true, true, waits), waits < 5) << waits;
        EXPECT_FALSE(HelperRelaunchPolicy::shouldWaitForExit(false, true, waits)) << waits;
        EXPECT_FALSE(HelperRelaunchPolicy::shouldWaitForExit(true, false, waits)) << waits;
    }
}

TEST(HelperUserQuitHold, EndsOnlyAfterTheGateStayedClosedForTheSettleInterval) {
    HelperUserQuitHold hold(1.0);
    // Without a user's quit there is nothing to hold, so a closed gate is not even noted.
    hold.gate(false, t0, false);
    EXPECT_FALSE(hold.isHolding());
    EXPECT_EQ(hold.closedSince(), std::nullopt);

    hold.userQuit();
    hold.gate(false, t0, false);
    // A repeated report of the closed gate keeps the first time, or frequent reports would put off
    // the end for ever.
    hold.gate(false, t0 + 0.4, false);
    EXPECT_EQ(hold.closedSince(), t0);
    // Closed for only 0.5 of the required 1.0 seconds, so the hold goes on and the measured time
    // is dropped. However long the gate then stays open, that does not end the hold.
    hold.gate(true, t0 + 0.5, false);
    EXPECT_TRUE(hold.isHolding());
    EXPECT_EQ(hold.closedSince(), std::nullopt);
    hold.gate(true, t0 + 5, false);
    EXPECT_TRUE(hold.isHolding());

    // Closed from 10 to 11 is exactly the settle interval, which is enough to end the hold when
    // the gate opens.
    hold.gate(false, t0 + 10, false);
    hold.gate(true, t0 + 11, false);
    EXPECT_FALSE(hold.isHolding());

    hold.userQuit();
    // With the last argument true, a closed gate ends the hold at once, without the settle
    // interval.
    hold.gate(false, t0 + 20, true);
    EXPECT_FALSE(hold.isHolding());
    EXPECT_EQ(hold.closedSince(), std::nullopt);
}

TEST(HelperSessionEndGrace, LastsOneMinuteFromTheAnnouncement) {
    HelperSessionEndGrace grace;
    EXPECT_FALSE(grace.isActive(t0));
    grace.sessionEnding(t0);
    // The end is exclusive: 59.9 seconds are still within the minute, 60 are not.
    EXPECT_TRUE(grace.isActive(t0 + 59.9));
    EXPECT_FALSE(grace.isActive(t0 + 60));
}

TEST(HelperTermination, PutsTheHelpersOwnQuitFirst) {
    // If the helper quit by itself while the session was ending, its own quit decides. The user is
    // held responsible only when neither applies.
    const std::tuple<bool, bool, HelperTermination> cases[] = {
        {true, true, HelperTermination::selfQuit},
        {true, false, HelperTermination::selfQuit},
        {false, true, HelperTermination::sessionEnding},
        {false, false, HelperTermination::user},
    };
    for (const auto& [selfQuit, sessionEnding, termination] : cases)
        EXPECT_EQ(classifyHelperTermination(selfQuit, sessionEnding), termination)
            << selfQuit << sessionEnding;
}

} // namespace
} // namespace lyrewave::test
