/*
 * Races tasks that sleep on a manual clock and checks which outcome `firstFinished` passes on and
 * when it returns. The competitors write to a shared list as they end, their value when their
 * sleep is over and its negative when they are cancelled, so the list shows both the order and the
 * manner. `stopping` holds a cancelled competitor back, to show that the race waits for it.
 */
#include "Platform/Async/FirstFinished.h"
#include "Platform/Async/ManualClock.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using ClockRef = std::reference_wrapper<Clock>;

/// `value` after `delay`; with `stopping`, a cancelled one ends only once that is resumed.
Task<int> after(ClockRef clock, Duration delay, int value, std::shared_ptr<std::vector<int>> ended,
                std::optional<Continuation<>> stopping = std::nullopt) {
    // Noted here and dealt with after the handler, because `co_await` isn't allowed inside a catch
    // block.
    bool isCancelled = false;
    try {
        co_await clock.get().sleep(delay);
    } catch (const CancellationError&) {
        isCancelled = true;
    }
    if (isCancelled) {
        // The task is already cancelled, so an ordinary wait would end at once; `whole()` lasts
        // until the continuation is resumed.
        if (stopping)
            co_await stopping->whole();
        ended->push_back(-value);
        throw CancellationError();
    }
    ended->push_back(value);
    // A negative value makes a competitor that fails after its delay, having recorded itself
    // first.
    if (value < 0)
        throw std::invalid_argument("negative");
    co_return value;
}

class FirstFinishedTest : public testing::Test {
protected:
    TaskHandle<int> race(std::vector<std::tuple<Duration, int, std::optional<Continuation<>>>> competitors) {
        return spawn(mainExecutor(), [this, competitors]() {
            std::vector<Task<int>> tasks;
            for (const auto& [delay, value, stopping] : competitors)
                tasks.push_back(after(clock, delay, value, ended, stopping));
            return firstFinished(std::move(tasks));
        });
    }

    ManualClock clock;
    std::shared_ptr<std::vector<int>> ended = std::make_shared<std::vector<int>>();
};

TEST_F(FirstFinishedTest, GivesTheFirstResultAndReturnsOnceTheCancelledHaveEnded) {
    const Continuation<> stopping;
    const auto winner = race({{3s, 3, stopping}, {1s, 1, std::nullopt}, {2s, 2, std::nullopt}});
    clock.advance(1s);
    // After 1 s the first has won and the second has ended as cancelled. The third is cancelled
    // too but held by `stopping`, so the race isn't over.
    EXPECT_EQ(*ended, (std::vector<int>{1, -2}));
    EXPECT_FALSE(winner.isFinished());
    stopping.resume();
    MainQueue::drain();
    EXPECT_EQ(await(winner), 1);
    EXPECT_EQ(*ended, (std::vector<int>{1, -2, -3}));
    EXPECT_EQ(clock.sleeperCount(), 0U);
}

TEST_F(FirstFinishedTest, PassesOnTheFirstFailure) {
    const auto loser = race({{2s, 2, std::nullopt}, {1s, -1, std::nullopt}});
    clock.advance(1s);
    EXPECT_THROW(await(loser), std::invalid_argument);
    // Here -1 is the failing competitor's own value and -2 the cancelled one. The failure wins by
    // time although it stands second in the list.
    EXPECT_EQ(*ended, (std::vector<int>{-1, -2}));
}

TEST_F(FirstFinishedTest, EndsWithItsCallersCancellationOnceEveryChildHasEnded) {
    const Continuation<> stopping;
    const auto cancelled = race({{2s, 2, stopping}, {1s, 1, std::nullopt}});
    MainQueue::drain();
    cancelled.cancel();
    MainQueue::drain();
    // This -1 is the competitor with value 1, cancelled before its second was up; the other one
    // still waits for `stopping`.
    EXPECT_EQ(*ended, (std::vector<int>{-1}));
    EXPECT_FALSE(cancelled.isFinished());
    stopping.resume();
    EXPECT_THROW(await(cancelled), CancellationError);
    EXPECT_EQ(*ended, (std::vector<int>{-1, -2}));
}

} // namespace
} // namespace lyrewave::test
