/*
 * Checks on a manual clock that requests arriving during a refresh are folded into one follow-up
 * run. Each test spawns requests on the main executor, moves the clock by hand, then looks at
 * which callers have returned and when the work started. Time stands still between the advances,
 * so the start times can be compared exactly.
 */
#include "LyrewaveKit/NowPlaying/Refresh/CoalescingRefresh.h"
#include "Platform/Async/ManualClock.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;

/// A refresh that takes a second of the manual clock, counting its runs.
struct CoalescingRefreshTest : testing::Test {
    // The order of the members matters: start reads the clock, and refresh, whose work uses the
    // clock and the list, is declared last and so destroyed first.
    ManualClock clock;
    const Instant start = clock.now();
    std::vector<Duration> started;
    CoalescingRefresh refresh{[this]() -> Task<> {
        started.push_back(clock.now() - start);
        co_await clock.sleep(1s);
    }};

    [[nodiscard]] TaskHandle<> request() {
        return spawn(mainExecutor(), [this] { return refresh.run(); });
    }
};

TEST_F(CoalescingRefreshTest, FoldsRequestsDuringARunIntoOneMoreRun) {
    const TaskHandle<> first = request();
    clock.advance(100ms);
    ASSERT_TRUE(refresh.isRunning());
    const TaskHandle<> second = request();
    const TaskHandle<> third = request();
    const TaskHandle<> fourth = request();
    clock.advance(100ms);
    EXPECT_TRUE(second.isFinished() && third.isFinished() && fourth.isFinished()) << "they return at once";
    EXPECT_FALSE(first.isFinished());

    // The clock now stands at 1.1 s. The first run ended at 1 s and the three folded requests
    // started a single second run there, which ends at 2 s.
    clock.advance(900ms);
    EXPECT_THAT(started, ElementsAre(0s, 1s)) << "one follow-up, right after the first run";
    EXPECT_FALSE(first.isFinished()) << "the caller that started the series waits for all of it";
    clock.advance(1s);
    EXPECT_TRUE(first.isFinished());
    EXPECT_FALSE(refresh.isRunning());
    EXPECT_THAT(started, ElementsAre(0s, 1s));
}

TEST_F(CoalescingRefreshTest, ARequestDuringTheFollowUpBringsAnotherAndAFinishedSeriesStartsAfresh) {
    const TaskHandle<> first = request();
    clock.advance(500ms);
    (void)request();
    clock.advance(1s);
    (void)request();
    clock.advance(5s);
    EXPECT_TRUE(first.isFinished());
    EXPECT_THAT(started, ElementsAre(0s, 1s, 2s));

    // The series ran from 0 to 3 s and the clock stands at 500 ms + 1 s + 5 s, so this run starts
    // at 6.5 s.
    const TaskHandle<> later = request();
    clock.advance(5s);
    EXPECT_TRUE(later.isFinished());
    EXPECT_THAT(started, ElementsAre(0s, 1s, 2s, 6500ms));
}

TEST_F(CoalescingRefreshTest, AWorkThatNeverEndsOnlyCollectsRequests) {
    CoalescingRefresh stuck{[this]() -> Task<> { co_await clock.sleep(std::chrono::hours(1000)); }};
    const TaskHandle<> first = spawn(mainExecutor(), [&] { return stuck.run(); });
    clock.advance(1s);
    for (int call = 0; call < 3; ++call) {
        const TaskHandle<> again = spawn(mainExecutor(), [&] { return stuck.run(); });
        clock.advance(1s);
        EXPECT_TRUE(again.isFinished());
    }
    EXPECT_TRUE(stuck.isRunning());

    // A cancelled caller ends the series, and the next request starts a new one.
    first.cancel();
    clock.advance(1s);
    // The three collected requests do not bring a follow-up once the series is cancelled.
    EXPECT_FALSE(stuck.isRunning());
}

} // namespace
} // namespace lyrewave::test
