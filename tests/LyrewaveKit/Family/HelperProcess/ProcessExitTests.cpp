/*
 * Checks how the helper notices that a process has ended. Real child processes go through
 * ProcessExitMonitor, whose callback and returned result are examined. MainAppExitWatch needs no
 * processes: it is fed lists of ids by hand, returns what to do next, and shows through watched()
 * the set that the call left behind. Calls on one watch build on each other, because that set and
 * a decision to quit carry over.
 */
#include "LyrewaveKit/Family/HelperProcess/MainAppExitWatch.h"
#include "LyrewaveKit/Family/HelperProcess/ProcessExitMonitor.h"
#include "Platform/Process/Processes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <csignal>

namespace lyrewave::test {
namespace {

using Decision = MainAppExitWatch::Decision;
using KeepRunning = MainAppExitWatch::KeepRunning;

TEST(ProcessExitMonitor, CallsBackOnceWhenAWatchedProcessExits) {
    ChildProcess helper({"sleep", "1000"});
    ChildProcess dropped({"sleep", "1000"});
    std::vector<pid_t> exits;
    auto result =
        ProcessExitMonitor::watch(helper.pid(), mainExecutor(), [&](pid_t pid) { exits.push_back(pid); });
    ASSERT_TRUE(std::holds_alternative<ProcessExitMonitor::Watching>(result));
    EXPECT_FALSE(result.isAlreadyExited());
    // The returned value is thrown away at once, which ends this watch while its child is still
    // running.
    std::ignore =
        ProcessExitMonitor::watch(dropped.pid(), mainExecutor(), [&](pid_t pid) { exits.push_back(pid); });

    // The dropped child dies and is reaped before the helper is killed, so a callback for it would
    // have had time to come first.
    dropped.signal(SIGKILL);
    // A death by signal is reported as 128 plus the signal's number, here 128 + 9 = 137.
    EXPECT_EQ(dropped.wait(), 128 + SIGKILL);
    helper.signal(SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !exits.empty(); }));
    // Runs whatever is still queued, so that a second callback for the helper would show up in the
    // list.
    MainQueue::drain();
    EXPECT_THAT(exits, testing::ElementsAre(helper.pid()));
}

TEST(ProcessExitMonitor, KnowsWhenThereIsNothingToWatch) {
    // Waiting reaps the child, so its id no longer names a process when the watch is asked for.
    ChildProcess ended({"true"});
    EXPECT_EQ(ended.wait(), 0);
    const auto gone = ProcessExitMonitor::watch(ended.pid(), mainExecutor(), [](pid_t) { ADD_FAILURE(); });
    EXPECT_TRUE(gone.isAlreadyExited());

    // An id that cannot be valid is a failure with its own errno, kept apart from a process that
    // has already ended.
    const auto negative = ProcessExitMonitor::watch(-5, mainExecutor(), [](pid_t) { ADD_FAILURE(); });
    ASSERT_TRUE(std::holds_alternative<ProcessExitMonitor::Failed>(negative));
    EXPECT_EQ(std::get<ProcessExitMonitor::Failed>(negative).errno_, EINVAL);
    EXPECT_FALSE(negative.isAlreadyExited());
}

TEST(MainAppExitWatch, LooksForTheMainAppThreeTimesAtStartThenQuits) {
    MainAppExitWatch watch;
    EXPECT_EQ(watch.start({812, 77}, 0), Decision(KeepRunning{{77, 812}}));
    EXPECT_EQ(watch.watched(), (std::set<pid_t>{77, 812}));

    MainAppExitWatch lonely;
    // Attempts 0, 1 and 2 find nothing and ask for another look after 1.0; attempt 3 gives up.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(lonely.start({}, attempt), Decision(MainAppExitWatch::LookAgain{1.0})) << attempt;
    EXPECT_EQ(lonely.start({}, 3), Decision(MainAppExitWatch::Quit{}));
    EXPECT_TRUE(lonely.quitDecided());
    // A decision to quit is final.
    EXPECT_EQ(lonely.start({5}, 0), Decision(KeepRunning{}));
    // Process 5 is neither taken into the set nor able to bring about a second Quit.
    EXPECT_EQ(lonely.terminationNoticed(5, {}), Decision(KeepRunning{}));
    EXPECT_THAT(lonely.watched(), testing::IsEmpty());
}

TEST(MainAppExitWatch, FollowsTheMainAppFromProcessToProcess) {
    // One event on a fresh watch. The ids in a KeepRunning decision are just those to begin
    // watching now, while watchedAfter is the whole set: with 77 watched and 77, 91 and 90
    // running, the decision names 90 and 91 and the set becomes all three.
    struct Case {
        std::vector<pid_t> watchedBefore;
        bool watchFired;
        pid_t pid;
        std::vector<pid_t> running;
        Decision decision;
        std::set<pid_t> watchedAfter;
    };
    const Case cases[] = {
        // A new main app took over; the exiting one, still listed, is not watched again.
        {{77}, true, 77, {77, 90}, KeepRunning{{90}}, {90}},
        {{77}, true, 77, {77}, MainAppExitWatch::Quit{}, {}},
        {{77, 80}, true, 77, {80, 77}, KeepRunning{}, {80}},
        {{77}, true, 5, {77, 90}, KeepRunning{}, {77}},
        {{}, true, 5, {}, KeepRunning{}, {}},
        // A reported termination looks at the list even for a process that was never watched.
        {{}, false, 5, {}, MainAppExitWatch::Quit{}, {}},
        {{77}, false, 5, {77, 91, 90}, KeepRunning{{90, 91}}, {77, 90, 91}},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& test = cases[index];
        MainAppExitWatch watch;
        // An empty list at attempt 0 only asks for another look, so the watch is still open for
        // the event that follows.
        std::ignore = watch.start(test.watchedBefore, 0);
        const Decision decision = test.watchFired ? watch.processExited(test.pid, test.running)
                                                  : watch.terminationNoticed(test.pid, test.running);
        EXPECT_EQ(decision, test.decision) << "case " << index;
        EXPECT_EQ(watch.watched(), test.watchedAfter) << "case " << index;
    }

    MainAppExitWatch watch;
    std::ignore = watch.start({77, 80}, 0);
    // An id that could not be watched leaves the set. Otherwise 80 would still count as a main app
    // whose exit is to come, and the exit of 77 would not be the last one.
    watch.couldNotWatch(80);
    EXPECT_EQ(watch.processExited(77, {}), Decision(MainAppExitWatch::Quit{}));
}

} // namespace
} // namespace lyrewave::test
