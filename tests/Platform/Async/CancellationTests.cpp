#include "Platform/Async/ManualClock.h"
#include "Platform/Async/Spawn.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <latch>
#include <thread>

namespace lyrewave::test {
namespace {

using Wait = std::function<Task<>()>;

/// Each kind of wait, on something that never ends by itself.
struct Waits {
    ManualClock clock;
    Continuation<int> reply;
    TaskHandle<> endless = spawn(mainExecutor(), [this] { return clock.sleep(1h); });

    const std::pair<std::string_view, Wait> all[4] = {
        {"continuation", [this]() -> Task<> { co_await reply; }},
        {"task handle", [this]() -> Task<> { co_await endless; }},
        {"sleep", [this] { return clock.sleep(1h); }},
        {"step on another executor",
         [this] { return runOn(poolExecutor(), [this] { return clock.sleep(1h); }); }},
    };

    ~Waits() { endless.cancel(); }
};

TEST(Cancellation, EndsEachKindOfWaitAtOnce) {
    Waits waits;
    for (const auto& [kind, wait] : waits.all) {
        std::vector<std::string> steps;
        const auto task = spawn(mainExecutor(), [&, wait]() -> Task<> {
            steps.emplace_back("waits");
            try {
                co_await wait();
            } catch (const CancellationError&) {
                steps.emplace_back("cancelled");
                throw;
            }
            steps.emplace_back("went on");
        });
        ASSERT_TRUE(waitUntil([&] { return !steps.empty(); })) << kind;
        MainQueue::drain();
        task.cancel();
        EXPECT_TRUE(waitUntil([&] { return task.isFinished(); }, 5s)) << kind;
        EXPECT_THAT(steps, testing::ElementsAre("waits", "cancelled")) << kind;
        EXPECT_THROW(await(task), CancellationError) << kind;
    }
    EXPECT_FALSE(waits.endless.isFinished());
    EXPECT_EQ(waits.clock.sleeperCount(), 1U);
}

TEST(Cancellation, LeavesTheResultToTheOtherWaiters) {
    const Continuation<std::string> reply;
    const auto waitFor = [reply] {
        return spawn(mainExecutor(), [reply]() -> Task<std::string> { co_return co_await reply; });
    };
    const auto cancelled = waitFor();
    const auto other = waitFor();
    MainQueue::drain();
    const auto copy = cancelled;
    copy.cancel();
    EXPECT_TRUE(cancelled.isCancelled()) << "through a copy of the handle";
    EXPECT_FALSE(other.isCancelled());
    EXPECT_THROW(await(cancelled), CancellationError);
    EXPECT_FALSE(reply.isSettled());

    EXPECT_TRUE(reply.resume("late"));
    EXPECT_EQ(await(other), "late");
    EXPECT_EQ(await(reply), "late");
}

TEST(Cancellation, EndsAWaitThatBeginsAfterIt) {
    const Continuation<> never;
    std::optional<TaskHandle<>> self;
    int steps = 0;
    self = spawn(mainExecutor(), [&]() -> Task<> {
        self->cancel();
        ++steps;
        co_await never;
        ++steps;
    });
    EXPECT_THROW(await(*self), CancellationError);
    EXPECT_EQ(steps, 1);
    // A result that comes after its only waiter left finds nobody to resume.
    EXPECT_TRUE(never.resume());
    MainQueue::drain();
}

TEST(Cancellation, RacesWithTheResultOnOtherThreadsAndResumesOnce) {
    const ExecutorPtr serial = makeSerialExecutor("test");
    for (int round = 0; round < 2000; ++round) {
        const Continuation<int> reply;
        std::atomic<int> resumed = 0;
        std::atomic<bool> waits = false;
        const auto task = spawn(serial, [reply, &resumed, &waits]() -> Task<int> {
            waits = true;
            try {
                const int value = co_await reply;
                ++resumed;
                co_return value;
            } catch (const CancellationError&) {
                ++resumed;
                throw;
            }
        });
        while (!waits)
            std::this_thread::yield();
        std::latch start(2);
        std::jthread resumer([&] {
            start.arrive_and_wait();
            reply.resume(round);
        });
        std::jthread canceller([&] {
            start.arrive_and_wait();
            task.cancel();
        });
        resumer.join();
        canceller.join();
        try {
            EXPECT_EQ(await(task), round);
        } catch (const CancellationError&) {
        }
        EXPECT_EQ(resumed, 1);
    }
}

/// Keeps its data beside the tasks that use it, which it holds in scoped tasks.
class Owner {
public:
    explicit Owner(Waits& waits) {
        for (const auto& [kind, wait] : waits.all)
            tasks_.emplace_back(spawn(mainExecutor(), [this, wait]() -> Task<> {
                steps_.emplace_back("waits");
                co_await wait();
                steps_.emplace_back("went on");
            }));
    }

    [[nodiscard]] std::size_t waiting() const { return steps_.size(); }

private:
    std::vector<std::string> steps_;
    std::vector<ScopedTask> tasks_;
};

TEST(ScopedTask, LetsItsOwnerGoWhileItsTasksWait) {
    Waits waits;
    for (int round = 0; round < 200; ++round) {
        auto owner = std::make_unique<Owner>(waits);
        ASSERT_TRUE(waitUntil([&] { return owner->waiting() == std::size(waits.all); }));
        owner.reset();
        // Under AddressSanitizer, a task that went on would write into the freed owner.
        MainQueue::drain();
    }
    waits.reply.resume(1);
    waits.clock.advance(2h);
    MainQueue::drain();
}

} // namespace
} // namespace lyrewave::test
