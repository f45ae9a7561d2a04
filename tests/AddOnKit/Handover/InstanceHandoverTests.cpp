/*
 * Checks, on a clock the test moves by hand, how a starting copy of the add-on deals with copies
 * launched before it. A simulated process table supplies the listing and termination callbacks
 * that run() takes, and decides who is still running from elapsed time, the number of listings so
 * far and termination requests. Its helper spawns the handover, drains the main queue, then
 * advances the clock until the task ends. Times count from the moment a table was built, so
 * several tables can share one clock.
 */
#include "AddOnKit/Handover/InstanceHandover.h"
#include "Platform/Async/ManualClock.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace InstanceHandover;
using testing::ElementsAre;
using testing::IsEmpty;

// Launch dates are small offsets from this fixed instant, so their order does not depend on the
// real clock.
constexpr Date noon = Date::since1970(1'800'000'000);

/// Copies that exit when their time comes, or when asked to terminate if they obey.
class Copies {
public:
    struct Copy {
        RunningCopy identity;
        /// Measured from the start of the handover.
        std::optional<Duration> exitsAfter;
        // With this default and no exit time or listing limit, a copy outlasts the whole handover.
        bool obeysTermination = false;
        /// Gone after this many listings.
        std::optional<int> listedTimes;
    };

    Copies(ManualClock& clock, std::vector<Copy> copies) : clock_(clock), copies_(std::move(copies)) {}

    std::vector<RunningCopy> list() {
        // Counted before the copies are checked, so with listedTimes = 1 a copy appears in the
        // first listing (1 > 1 is false) and is missing from the second (2 > 1).
        ++listings_;
        std::vector<RunningCopy> running;
        for (const Copy& copy : copies_)
            if (isRunning(copy))
                running.push_back(copy.identity);
        return running;
    }

    // Setting exitsAfter to zero makes isRunning() false from this instant on, so an obedient copy
    // is missing from the next listing even if the clock has not moved.
    void terminate(const std::vector<pid_t>& pids) {
        terminations.push_back({clock_.now() - start_, pids});
        for (Copy& copy : copies_)
            if (copy.obeysTermination && std::ranges::find(pids, copy.identity.pid) != pids.end())
                copy.exitsAfter = Duration::zero();
    }

    /// Runs the handover to its end and says how long it took.
    std::pair<Outcome, Duration> handOver(RunningCopy me) {
        auto task = spawn(mainExecutor(), [this, me]() -> Task<Outcome> {
            return run(
                me, [this] { return list(); }, [this](const auto& pids) { terminate(pids); }, clock_,
                exitTimeout, pollInterval, terminationGrace);
        });
        // Lets the task run as far as it can without time passing. A handover that has nothing to
        // wait for ends here, the loop is skipped, and the reported duration is zero.
        MainQueue::drain();
        while (!task.isFinished())
            clock_.advance(pollInterval);
        return {await(task), clock_.now() - start_};
    }

    // One entry per request, with the time since the start, so the size also tells how often the
    // handover asked.
    std::vector<std::pair<Duration, std::vector<pid_t>>> terminations;

private:
    bool isRunning(const Copy& copy) const {
        if (copy.listedTimes && listings_ > *copy.listedTimes)
            return false;
        // The bound is exclusive: a copy with exitsAfter = 1s is still listed just before 1s and
        // gone at exactly 1s.
        return !copy.exitsAfter || clock_.now() - start_ < *copy.exitsAfter;
    }

    ManualClock& clock_;
    std::vector<Copy> copies_;
    // Reads clock_, so it must stay declared after it: members are initialised in declaration
    // order.
    Instant start_ = clock_.now();
    int listings_ = 0;
};

TEST(InstanceHandover, TellsOlderCopiesByLaunchDateThenByProcessID) {
    struct Case {
        RunningCopy other;
        bool isOlder;
    };
    const RunningCopy me{100, noon};
    // An earlier date wins whatever the process ID, equal dates fall back to the lower ID, and a
    // copy without a date counts as older than one that has a date, even with the higher ID 200.
    const Case cases[] = {
        {{200, noon - 1}, true}, {{50, noon + 1}, false},     {{200, noon}, false},
        {{50, noon}, true},      {{200, std::nullopt}, true},
    };
    for (const auto& [other, isOlder] : cases)
        EXPECT_EQ(InstanceHandover::isOlder(other, me), isOlder) << other.pid;
    EXPECT_TRUE(InstanceHandover::isOlder({50, std::nullopt}, {100, std::nullopt}));
    // Process 100 is left out even with the date noon - 9, because it has this copy's own ID; 3
    // started later. That leaves 1, by its date, and 2, which has no date.
    EXPECT_THAT(olderCopies(me, {{1, noon - 5}, me, {100, noon - 9}, {3, noon + 5}, {2, std::nullopt}}),
                ElementsAre(1, 2));
}

TEST(InstanceHandover, GoesOnAtOnceWithoutOlderCopies) {
    ManualClock clock;
    const RunningCopy me{100, noon};
    struct Case {
        std::vector<Copies::Copy> copies;
        Outcome outcome;
    };
    // In the second case both others are younger: 300 by its date, 200 by its ID at the same date.
    // They are reported in the order they were listed.
    const Case cases[] = {
        {{{me}}, Alone{}},
        {{{me}, {{300, noon + 2}}, {{200, noon}}}, OldestCopy{{300, 200}}},
        // Gone between the first listing and the first look of the wait.
        {{{me}, {.identity = {50, noon - 1}, .listedTimes = 1}}, Alone{}},
    };
    for (const auto& [copies, outcome] : cases) {
        Copies world(clock, copies);
        const auto [result, took] = world.handOver(me);
        EXPECT_EQ(result, outcome);
        EXPECT_EQ(took, Duration::zero());
        EXPECT_THAT(world.terminations, IsEmpty());
        EXPECT_TRUE(result.keepsThisCopy());
    }
}

TEST(InstanceHandover, WaitsForOlderCopiesThenAsksThemToTerminate) {
    ManualClock clock;
    const RunningCopy me{100, noon};
    const RunningCopy old{40, std::nullopt};
    {
        Copies world(clock, {{me}, {.identity = old, .exitsAfter = 1s}});
        const auto [outcome, took] = world.handOver(me);
        EXPECT_EQ(outcome, Outcome(OthersExited{1s}));
        EXPECT_EQ(took, 1s);
        EXPECT_THAT(world.terminations, IsEmpty());
    }
    {
        // This copy has no exit time, so the wait runs out at 10s and the request follows. It
        // obeys at once, and the outcome names it as terminated.
        Copies world(clock, {{me}, {.identity = old, .obeysTermination = true}});
        const auto [outcome, took] = world.handOver(me);
        EXPECT_EQ(outcome, Outcome(Terminated{{40}}));
        EXPECT_TRUE(outcome.keepsThisCopy());
        ASSERT_EQ(world.terminations.size(), 1);
        EXPECT_EQ(world.terminations[0].first, 10s);
        EXPECT_THAT(world.terminations[0].second, ElementsAre(40));
    }
    {
        // Both older copies are asked, but the outcome names just 40, which ignores the request.
        // The handover gives up at 12s, two seconds after asking, and this copy must not stay.
        Copies world(clock,
                     {{me}, {.identity = old}, {.identity = {60, noon - 1}, .obeysTermination = true}});
        const auto [outcome, took] = world.handOver(me);
        EXPECT_EQ(outcome, Outcome(StillRunningAfterTermination{{40}}));
        EXPECT_FALSE(outcome.keepsThisCopy());
        EXPECT_EQ(took, 12s);
        ASSERT_EQ(world.terminations.size(), 1);
        EXPECT_THAT(world.terminations[0].second, ElementsAre(40, 60));
    }
}

TEST(InstanceHandover, AsksAtOnceWhenItsWaitIsCancelled) {
    ManualClock clock;
    const RunningCopy me{100, noon};
    Copies world(clock, {{me}, {.identity = {40, noon - 1}}});
    const auto task = spawn(mainExecutor(), [&]() -> Task<Outcome> {
        return run(
            me, [&] { return world.list(); }, [&](const auto& pids) { world.terminate(pids); }, clock,
            exitTimeout, pollInterval, terminationGrace);
    });
    clock.advance(1s);
    // Cancelling cuts the wait short but not the handover: the request goes out at 1s instead of
    // 10s. The clock is not moved again, so the task has to end without a further timed wait.
    task.cancel();
    EXPECT_EQ(await(task), Outcome(StillRunningAfterTermination{{40}}));
    ASSERT_EQ(world.terminations.size(), 1);
    EXPECT_EQ(world.terminations[0].first, 1s);
}

TEST(InstanceHandover, WaitsForBareProcessIDsWithoutTerminating) {
    ManualClock clock;
    const auto wait = [&](std::function<std::vector<pid_t>()> listing) {
        const auto task = spawn(mainExecutor(), [&, listing]() -> Task<Outcome> {
            return waitForOthers(100, listing, clock, 1s, pollInterval);
        });
        MainQueue::drain();
        while (!task.isFinished())
            clock.advance(pollInterval);
        return await(task);
    };
    EXPECT_EQ(wait([] { return std::vector<pid_t>{100}; }), Outcome(Alone{}));
    int looks = 0;
    // The first two listings still hold 7 and the third holds just this process, 100, by which
    // time 500ms have passed.
    EXPECT_EQ(wait([&] { return ++looks < 3 ? std::vector<pid_t>{7, 100} : std::vector<pid_t>{100}; }),
              Outcome(OthersExited{500ms}));
    // Process 7 never leaves, so the 1s limit ends the wait and the outcome names it. No
    // termination callback is passed here.
    EXPECT_EQ(wait([] { return std::vector<pid_t>{100, 7}; }), Outcome(TimedOut{{7}}));
}

} // namespace
} // namespace lyrewave::test
