/*
 * Checks what becomes of waiting tasks when they are cancelled, when the object that owns them
 * goes, and when they run on a serial actor. `Waits` supplies waits that stay open until a test
 * ends them. The ownership tests free an object while its tasks wait, then fulfil those waits and
 * drain the main queue, so that a task wrongly left alive would go on and show itself. Tasks on
 * the main executor run on the test's own thread, so they advance only while the test waits,
 * awaits or drains.
 */
#include "Platform/Async/ManualClock.h"
#include "Platform/Async/ScopedSteps.h"
#include "Platform/Async/SerialActor.h"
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
    // Moves only when a test advances it, so an hour's sleep has no end of its own.
    ManualClock clock;
    Continuation<int> reply;
    // Sleeps on `clock`, which therefore has to be declared first. This task is itself one sleeper
    // on that clock.
    TaskHandle<> endless = spawn(mainExecutor(), [this] { return clock.sleep(1h); });

    // Each entry makes a new wait when it is called, so one `Waits` serves many tasks. The
    // coroutine lambdas reach `this` through their closure, which has to outlive the wait; the
    // tasks below therefore capture their own copy of the function.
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
                // Thrown on so that the task itself ends as cancelled, which the `await` below
                // checks.
                throw;
            }
            steps.emplace_back("went on");
        });
        // The first step only shows that the task has begun; draining then runs what is still
        // queued on the main executor before the cancellation.
        ASSERT_TRUE(waitUntil([&] { return !steps.empty(); })) << kind;
        MainQueue::drain();
        task.cancel();
        EXPECT_TRUE(waitUntil([&] { return task.isFinished(); }, 5s)) << kind;
        EXPECT_THAT(steps, testing::ElementsAre("waits", "cancelled")) << kind;
        EXPECT_THROW(await(task), CancellationError) << kind;
    }
    // Cancelling a task that waits for a handle must not cancel the task behind the handle.
    EXPECT_FALSE(waits.endless.isFinished());
    // The one sleeper left is the endless task's; the cancelled sleeps have left the clock.
    EXPECT_EQ(waits.clock.sleeperCount(), 1U);
}

TEST(Cancellation, LeavesTheResultToTheOtherWaiters) {
    const Continuation<std::string> reply;
    // Copies of a continuation share one state: resuming `reply` below reaches the tasks that
    // captured a copy.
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
    // A waiter that leaves doesn't settle the reply, so the later `resume` still counts and its
    // value reaches the other waiter, and even one that asks afterwards.
    EXPECT_FALSE(reply.isSettled());

    EXPECT_TRUE(reply.resume("late"));
    EXPECT_EQ(await(other), "late");
    EXPECT_EQ(await(reply), "late");
}

TEST(Cancellation, EndsAWaitThatBeginsAfterIt) {
    const Continuation<> never;
    // The task needs its own handle, which exists only after `spawn` has returned. That works
    // because the body starts later, from the main queue.
    std::optional<TaskHandle<>> self;
    int steps = 0;
    self = spawn(mainExecutor(), [&]() -> Task<> {
        // Cancelling doesn't interrupt the running step: the first increment still happens, and
        // the wait after it throws, so `steps` stays at 1.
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
            // Set just before the wait, so the result or the cancellation may come before the wait
            // begins as well as during it.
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
        // Holds both threads until the second arrives, so that neither has a head start.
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
        // Either side may win, so both the value and the cancellation are accepted. What must hold
        // in each round is that the task was resumed once, not twice and not never.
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

    // Each task writes one entry before it waits, so four entries mean that all four kinds are
    // waiting.
    [[nodiscard]] std::size_t waiting() const { return steps_.size(); }

private:
    std::vector<std::string> steps_;
    // Declared after `steps_` and so destroyed before it: the tasks are let go while the data they
    // write to still exists.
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
    // Ends the waits that a leftover task could still hang on: the reply gets its value, and two
    // hours take the clock past each one-hour sleep.
    waits.reply.resume(1);
    waits.clock.advance(2h);
    MainQueue::drain();
}

/// Keeps its data beside the steps that its callers' tasks run through it.
class Stepper {
public:
    // A finished step without a result gives a monostate; an empty optional means that the owner
    // went first.
    Task<std::optional<std::monostate>> wait(Wait wait) {
        return steps_.run([this, wait]() -> Task<> {
            log_.emplace_back("waits");
            co_await wait();
            log_.emplace_back("went on");
        });
    }
    Task<std::optional<int>> answer(int value) {
        return steps_.run([this, value]() -> Task<int> {
            log_.emplace_back("answers");
            if (value < 0)
                throw std::invalid_argument("negative");
            co_return value;
        });
    }

    [[nodiscard]] std::size_t steps() const { return log_.size(); }

private:
    std::vector<std::string> log_;
    // Declared last so that it is destroyed first, while `log_` is still there for the steps.
    ScopedSteps steps_;
};

TEST(ScopedSteps, GiveNothingToTheCallersOnceTheirOwnerIsGone) {
    Waits waits;
    std::vector<TaskHandle<std::optional<std::monostate>>> callers;
    for (int round = 0; round < 200; ++round) {
        for (const auto& [kind, wait] : waits.all) {
            auto owner = std::make_unique<Stepper>();
            // The caller's task takes over the step, so it outlives the `Stepper` that made it.
            // The lambda is mutable because it moves its capture out.
            callers.push_back(
                spawn(mainExecutor(), [step = owner->wait(wait)]() mutable { return std::move(step); }));
            ASSERT_TRUE(waitUntil([&] { return owner->steps() == 1; })) << kind;
            owner.reset();
        }
    }
    // Under AddressSanitizer, a step that went on would write into its freed owner.
    waits.reply.resume(1);
    waits.clock.advance(2h);
    MainQueue::drain();
    // All 800 callers, four in each of 200 rounds, have to end normally with an empty result,
    // neither hanging nor throwing.
    for (const auto& caller : callers)
        EXPECT_EQ(await(caller), std::nullopt);
}

TEST(ScopedSteps, PassOnResultsFailuresAndTheCallersCancellation) {
    Waits waits;
    Stepper owner;
    EXPECT_EQ(await(owner.answer(7)), 7);
    EXPECT_THROW(await(owner.answer(-1)), std::invalid_argument);

    const auto caller =
        spawn(mainExecutor(), [step = owner.wait(waits.all[0].second)]() mutable { return std::move(step); });
    // The third entry is this wait's; the two answers above left one each, the failed one
    // included.
    ASSERT_TRUE(waitUntil([&] { return owner.steps() == 3; }));
    caller.cancel();
    // The owner is still there, so the caller gets its own cancellation as an exception and not an
    // empty result.
    EXPECT_THROW(await(caller), CancellationError);
    EXPECT_EQ(owner.steps(), 3) << "the step ended without going on";
}

/// Counts on its own executor, one step at a time, and notes where each step ran.
class Tally : public SerialActor<Tally> {
public:
    explicit Tally(ActorEntry entry = ActorEntry::onItsExecutor)
        : SerialActor(makeSerialExecutor("tally"), entry) {}

    Task<int> add(Continuation<int> amount) {
        // Comes before any member is touched: the data is only for steps that run under the actor.
        co_await hop();
        firstStepThread_ = std::this_thread::get_id();
        note(co_await CurrentExecutor{});
        isWaiting_ = true;
        // Other calls may run while this one waits, so `count_` is read only afterwards.
        const int value = co_await amount;
        note(co_await CurrentExecutor{});
        // Read and written in one step: another call's step never runs in between.
        const int before = count_;
        // Yielding between the read and the write gives an overlapping step every chance: two
        // calls that both read 3 would both write 4, and the final sum would fall short.
        for (int spin = 0; spin < 100; ++spin)
            std::this_thread::yield();
        count_ = before + value;
        co_return count_;
    }

    [[nodiscard]] bool isWaiting() const { return isWaiting_; }
    /// Where the first step of the last call ran.
    [[nodiscard]] std::thread::id firstStepThread() const { return firstStepThread_; }
    /// Whether every step ran on the actor's executor.
    [[nodiscard]] bool stayedOnItsExecutor() const { return !strayed_; }

private:
    // Once set the flag stays set, so one step in the wrong place is enough.
    void note(const ExecutorPtr& place) { strayed_ = strayed_ || place != executor(); }

    int count_ = 0;
    // Atomic because the test's thread polls it while calls run; the other fields are read only
    // after the calls concerned have been awaited.
    std::atomic<bool> isWaiting_ = false;
    bool strayed_ = false;
    std::thread::id firstStepThread_;
};

TEST(SerialActor, RunsItsCallsOneStepAtATimeOnItsExecutorAndTheirCallersOnTheirOwn) {
    const auto tally = std::make_shared<Tally>();
    const Continuation<int> one;
    std::vector<TaskHandle<std::thread::id>> callers;
    for (int caller = 0; caller < 20; ++caller)
        callers.push_back(spawn(mainExecutor(), [tally, one]() -> Task<std::thread::id> {
            (void)co_await tally->add(one);
            co_return std::this_thread::get_id();
        }));
    ASSERT_TRUE(waitUntil([&] { return tally->isWaiting(); }));
    one.resume(1);
    for (const auto& caller : callers)
        EXPECT_EQ(await(caller), std::this_thread::get_id());
    const Continuation<int> none;
    none.resume(0);
    // Adding 0 reads the count through the actor itself: 20 callers with 1 each.
    EXPECT_EQ(await(tally->add(none)), 20);
    EXPECT_TRUE(tally->stayedOnItsExecutor());
}

TEST(SerialActor, MayBeginACallOnItsCallersThreadWhileIdleAndStillRunsOneStepAtATime) {
    const auto tally = std::make_shared<Tally>(ActorEntry::onCallersThreadWhenIdle);
    const Continuation<int> five;
    five.resume(5);
    const auto idle = spawn(poolExecutor(), [tally, five]() -> Task<std::thread::id> {
        const std::thread::id caller = std::this_thread::get_id();
        EXPECT_EQ(co_await tally->add(five), 5);
        co_return caller;
    });
    // The call's first step ran on the very thread that made the call, so an idle actor needed no
    // switch.
    EXPECT_EQ(await(idle), tally->firstStepThread());

    // Callers on many threads at once: each call's steps still run one at a time, whichever thread runs
    // them, and a call that waits lets the next one in.
    const Continuation<int> one;
    std::vector<TaskHandle<>> callers;
    for (int caller = 0; caller < 40; ++caller)
        callers.push_back(spawn(caller % 2 == 0 ? poolExecutor() : mainExecutor(),
                                [tally, one]() -> Task<> { (void)co_await tally->add(one); }));
    ASSERT_TRUE(waitUntil([&] { return tally->isWaiting(); }));
    one.resume(1);
    for (const auto& caller : callers)
        await(caller);
    const Continuation<int> none;
    none.resume(0);
    // The 5 from the first call and 1 from each of the 40 callers.
    EXPECT_EQ(await(tally->add(none)), 45);
    EXPECT_TRUE(tally->stayedOnItsExecutor());
}

TEST(SerialActor, LivesAsLongAsACallNeedsItAndEndsItsWaitsWithTheCallersCancellation) {
    for (int round = 0; round < 200; ++round) {
        auto tally = std::make_shared<Tally>();
        const Continuation<int> amount;
        const auto caller =
            spawn(mainExecutor(), [call = tally->add(amount)]() mutable { return std::move(call); });
        ASSERT_TRUE(waitUntil([&] { return tally->isWaiting(); }));
        // Drops the test's only reference, so from here the pending call alone keeps the actor
        // alive.
        tally.reset();
        // Under AddressSanitizer, a call that did not hold its actor would write into the freed one.
        amount.resume(round);
        EXPECT_EQ(await(caller), round);
    }

    const auto tally = std::make_shared<Tally>();
    const Continuation<int> never;
    const auto waiting =
        spawn(mainExecutor(), [call = tally->add(never)]() mutable { return std::move(call); });
    ASSERT_TRUE(waitUntil([&] { return tally->isWaiting(); }));
    // Cancels the caller only; the wait inside the actor's call has to end with it.
    waiting.cancel();
    EXPECT_THROW(await(waiting), CancellationError);

    const auto fresh = std::make_shared<Tally>();
    std::optional<TaskHandle<int>> late;
    // The task cancels itself before it makes the call, so the call has to end before its body
    // reaches `isWaiting_`.
    late = spawn(mainExecutor(), [&late, fresh, never]() -> Task<int> {
        late->cancel();
        co_return co_await fresh->add(never);
    });
    EXPECT_THROW(await(*late), CancellationError);
    EXPECT_FALSE(fresh->isWaiting()) << "a cancelled call does not begin";
}

} // namespace
} // namespace lyrewave::test
