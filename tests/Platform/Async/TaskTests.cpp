/*
 * Runs tasks on the main, pool and serial executors and checks their results, cancellation, order
 * and sleeps. `spawn` queues work and yields a handle, `await` fetches its result or rethrows its
 * exception, and work on the main executor waits until the main queue is drained. A ManualClock
 * moves only when a test advances it, while `continuousClock()` is one clock shared by the tests,
 * so those that count its sleepers rely on no sleep being left over.
 */
#include "Platform/Async/ManualClock.h"
#include "Platform/Async/Spawn.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Idleness.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <numeric>
#include <thread>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;

// The `co_return` makes this a coroutine, so the exception is thrown in its body and reaches
// whoever awaits the task.
Task<int> twice(int number) {
    if (number < 0)
        throw std::invalid_argument("negative");
    co_return 2 * number;
}

TEST(Task, PassesResultsAndExceptionsToItsCaller) {
    EXPECT_EQ(await(twice(21)), 42);
    EXPECT_THROW(await(twice(-1)), std::invalid_argument);
    // A unique_ptr cannot be copied, so the result has to be moved all the way from the pool to
    // here.
    EXPECT_EQ(*await(runOn(poolExecutor(), [] { return std::make_unique<int>(7); })), 7);
    EXPECT_THROW(await(runOn(poolExecutor(), [] { return twice(-1); })), std::invalid_argument);
}

TEST(Task, NeedsNoStackForOperationsThatFinishAtOnce) {
    const auto sum = spawn(mainExecutor(), []() -> Task<int> {
        int total = 0;
        // If each finished await left a frame on the stack, 300,000 of them would overflow it.
        for (int step = 0; step < 300'000; ++step)
            total += co_await twice(1);
        co_return total;
    });
    EXPECT_EQ(await(sum), 600'000);
}

TEST(Task, ContinuesOnTheCallersExecutor) {
    const auto mainThread = std::this_thread::get_id();
    await(spawn(mainExecutor(), [&]() -> Task<> {
        EXPECT_NE(co_await runOn(poolExecutor(), [] { return std::this_thread::get_id(); }), mainThread);
        EXPECT_EQ(std::this_thread::get_id(), mainThread);

        // The other thread may resume before or after the `co_await` begins, and either order must
        // give 1. It holds a copy of `answer`, so copies share one state.
        const Continuation<int> answer;
        const std::jthread other([answer] { answer.resume(1); });
        EXPECT_EQ(co_await answer, 1);
        // Only the first resume counts: the second reports false and leaves the 1 to be read
        // again.
        EXPECT_FALSE(answer.resume(2));
        EXPECT_EQ(co_await answer, 1);

        co_await continuousClock().sleep(1ms);
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
    }));
}

TEST(Spawn, NeverRunsATaskBeforeItsHandleIsStored) {
    for (int round = 0; round < 200; ++round) {
        // A pool thread could pick the job up before this thread has finished the assignment, and
        // would then find `stored` empty. Many rounds give that race a chance to show.
        std::optional<TaskHandle<bool>> stored;
        stored = spawn(poolExecutor(), [&] { return stored.has_value(); });
        ASSERT_TRUE(await(*stored));
    }
}

TEST(Spawn, ServesManyWaitersAndOutlivesACancelledOne) {
    ManualClock clock;
    const auto shared = spawn(mainExecutor(), [&]() -> Task<std::string> {
        co_await clock.sleep(1s);
        co_return "done";
    });
    const auto waitOn = [&](const ExecutorPtr& executor) {
        return spawn(executor, [shared]() -> Task<std::string> { co_return co_await shared; });
    };
    const auto waiters = {waitOn(mainExecutor()), waitOn(poolExecutor()), waitOn(makeSerialExecutor("test"))};
    // Lets the shared task reach its sleep and the first waiter begin to wait, so that the
    // cancellation below meets a task in mid-wait.
    MainQueue::drain();
    waiters.begin()->cancel();

    clock.advance(1s);
    EXPECT_THROW(await(*waiters.begin()), CancellationError);
    for (auto waiter = std::next(waiters.begin()); waiter != waiters.end(); ++waiter)
        EXPECT_EQ(await(*waiter), "done");
    EXPECT_EQ(await(shared), "done");
}

TEST(Spawn, LogsOnlyTheExceptionsThatNobodySees) {
    // The first task fails with its handle dropped, so it is logged. The second is cancelled
    // before it runs and the third is awaited, so neither adds a line. The posted job has no
    // handle and is logged under its executor.
    spawn(mainExecutor(), [] { return twice(-1); });
    spawn(mainExecutor(), [] { return twice(-1); }).cancel();
    EXPECT_THROW(await(spawn(mainExecutor(), [] { return twice(-1); })), std::invalid_argument);
    mainExecutor()->post([] { throw std::runtime_error("job"); });
    MainQueue::drain();

    EXPECT_THAT(logLines(), ElementsAre("fault Platform Async: unhandled exception (task): negative",
                                        "fault Platform Async: unhandled exception (main): job"));
    clearLog();
}

TEST(Cancellation, WakesASleeperAtOnceEvenOnAnotherExecutor) {
    const auto task = spawn(mainExecutor(), [] {
        return runOn(poolExecutor(), [] { return continuousClock().sleep(Duration::max()); });
    });
    ASSERT_TRUE(waitUntil([] { return continuousClock().sleeperCount() == 1; }));
    task.cancel();
    // The sleep never ends by itself. Its ticket is counted just before it listens for the cancellation,
    // so a cancellation in between reaches it on its own thread, a moment after `cancel` returns.
    EXPECT_THROW(await(task), CancellationError);
    EXPECT_EQ(continuousClock().sleeperCount(), 0U);
}

TEST(Cancellation, MayRaceWithTheDeadline) {
    std::vector<TaskHandle<>> tasks;
    for (int round = 0; round < 500; ++round) {
        tasks.push_back(spawn(poolExecutor(), [round] { return continuousClock().sleep(round * 1us); }));
        // Index round / 2 trails the newest task: round 10 cancels task 5, which sleeps for 5 µs.
        // Tasks 0 to 249 are each cancelled twice and tasks 250 to 499 never, so some sleeps end
        // by deadline and others may end by cancellation.
        tasks[round / 2].cancel();
    }
    // Either outcome of the race is right, so only the end of each task and the return of each
    // sleeper's ticket are checked.
    EXPECT_TRUE(waitUntil([&] { return std::ranges::all_of(tasks, &TaskHandle<>::isFinished); }));
    EXPECT_EQ(continuousClock().sleeperCount(), 0U);
}

TEST(ScopedTask, NeverGoesOnAfterItsOwnerLetGo) {
    ManualClock clock;
    std::vector<std::string> steps;
    ScopedTask unstarted = spawn(mainExecutor(), [&] { steps.emplace_back("unstarted"); });
    unstarted.reset();

    // Both wake at the same instant, and the first cancels the second before that has its turn.
    ScopedTask second;
    const ScopedTask first = spawn(mainExecutor(), [&]() -> Task<> {
        co_await clock.sleep(1s);
        steps.emplace_back("first");
        second.reset();
    });
    second = spawn(mainExecutor(), [&]() -> Task<> {
        co_await clock.sleep(1s);
        steps.emplace_back("second");
    });

    // Nothing has drained the main queue yet, so `advance` has to start both tasks, let them sleep
    // and wake them.
    clock.advance(1s);
    EXPECT_THAT(steps, ElementsAre("first"));
}

TEST(ManualClock, ShowsAPeriodicTaskEveryPeriodAndEndsItsSleepWithTheClock) {
    std::optional<ManualClock> clock(std::in_place);
    std::vector<Duration> ticks;
    const auto task = spawn(mainExecutor(), [&]() -> Task<> {
        for (;;) {
            co_await clock->sleep(2s);
            ticks.push_back(clock->now().time_since_epoch());
        }
    });
    clock->advance(2s - 1ns);
    EXPECT_THAT(ticks, ElementsAre());
    // From 1 ns short of 2 s this goes to exactly 6 s. The clock has to stop at each deadline on
    // the way, or the task would see 6 s at its first tick.
    clock->advance(4s + 1ns);
    EXPECT_THAT(ticks, ElementsAre(2s, 4s, 6s));

    // The task now sleeps until 8 s. Ending that sleep with an exception leaves the endless loop
    // before it can touch the empty optional.
    clock.reset();
    EXPECT_THROW(await(task), CancellationError);
}

TEST(ContinuousClock, WakesAShortSleepThatBeginsDuringALongOne) {
    const ScopedTask longSleep = spawn(mainExecutor(), [] { return continuousClock().sleep(1h); });
    const Instant start = continuousClock().now();
    await(continuousClock().sleep(20ms));
    EXPECT_GE(continuousClock().now() - start, 20ms);
}

TEST(Executors, SerialKeepsOrderWhilePoolJobsMayBlockOnEachOther) {
    const ExecutorPtr serial = makeSerialExecutor("test");
    std::vector<int> order;
    for (int number = 0; number < 2000; ++number)
        serial->post([&order, number] { order.push_back(number); });
    // On a serial executor this empty job comes after the 2000 before it, so once it is done
    // `order` is complete and no other thread writes to it.
    await(runOn(serial, [] {}));
    std::vector<int> expected(2000);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);

    std::atomic<int> arrived = 0;
    std::vector<TaskHandle<>> blockers;
    // Each job spins until all 12 have arrived, so this ends only if the pool runs 12 jobs at
    // once, even on fewer cores.
    for (int number = 0; number < 12; ++number)
        blockers.push_back(spawn(poolExecutor(), [&] {
            for (++arrived; arrived < 12;)
                std::this_thread::yield();
        }));
    for (const auto& blocker : blockers)
        await(blocker);
}

TEST(Executors, OnlyAnIdleSerialOneCanBeEnteredAndItsJobsWaitUntilItIsLeft) {
    EXPECT_FALSE(poolExecutor()->tryEnter());
    EXPECT_FALSE(mainExecutor()->tryEnter());

    const ExecutorPtr serial = makeSerialExecutor("test");
    ASSERT_TRUE(serial->tryEnter());
    EXPECT_FALSE(serial->tryEnter()) << "entered already";
    std::atomic<bool> ran = false;
    serial->post([&] { ran = true; });
    EXPECT_FALSE(waitUntil([&] { return ran.load(); }, 50ms)) << "ran while the executor was entered";
    EXPECT_FALSE(serial->tryEnter()) << "a job waits";
    serial->leave();
    EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
    // Idle again once its drain has ended, a moment after its last job.
    EXPECT_TRUE(waitUntil([&] { return serial->tryEnter(); }));
    serial->leave();
}

TEST(ContinuousClock, WakesASleepAfterAnEarlierOneEndedBeforeItsDeadline) {
    // The clock's timer moves on from the earlier sleep, which ended before its deadline, to the later one.
    const Instant start = continuousClock().now();
    ScopedTask early = spawn(mainExecutor(), [] { return continuousClock().sleep(5ms); });
    early.reset();
    await(continuousClock().sleep(30ms));
    EXPECT_GE(continuousClock().now() - start, 30ms);
}

TEST(Program, IdlesWithoutWakeUpsAndExitsCleanlyWithTasksPending) {
    ChildProcess program({built("bin/idle-program")});
    // The program prints this line only after its three sleepers are counted, so it marks the
    // moment from which it should be idle.
    ASSERT_EQ(program.firstLine(), "idle");
    if (canObserveIdleness) {
        EXPECT_TRUE(becomesIdle(program.pid()));
    }
    program.closeInput();
    EXPECT_EQ(program.wait(), 0);
    // The job queued last in the program would print "never runs"; its absence shows that leaving
    // `main` does not run pending jobs.
    EXPECT_EQ(program.output(), "idle\n");
}

} // namespace
} // namespace lyrewave::test
