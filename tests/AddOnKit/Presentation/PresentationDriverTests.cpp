/*
 * Feeds link, lock, interface, music and wake events to a driver and checks the states, callbacks
 * and log lines that come back. The fixture connects its recorders before the first event, so
 * `changes` holds the full run of reported states in order. Expected states are written as letters
 * through `flags`. Time moves only through `clock.advance`, which lets the tests stop on either
 * side of the 800 ms delay.
 */
#include "AddOnKit/Presentation/PresentationDriver.h"
#include "Platform/Async/ManualClock.h"
#include "PresentationFlags.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace PresentationEvents;
using testing::ElementsAre;
using testing::IsEmpty;

/// A driver on a manual clock that records what it reports.
class PresentationDriverTest : public testing::Test {
protected:
    PresentationDriverTest() {
        driver->onChange = [this](const PresentationState& state) { changes.push_back(state); };
        driver->onLocked = [this] { ++lockReports; };
    }

    void feed(std::initializer_list<PresentationEvent> events) {
        for (const auto& event : events)
            driver->handle(event);
    }

    ManualClock clock;
    // An optional, so that a test can destroy the driver while the clock lives on and can still be
    // asked for its sleepers.
    std::optional<PresentationDriver> driver{std::in_place, clock};
    std::vector<PresentationState> changes;
    int lockReports = 0;
};

TEST_F(PresentationDriverTest, WantsWindowsOnceTheLockInterfaceHasShownForTheDelay) {
    feed({Link{true}, Music{true}, Locked{}, LockUIShown{}});
    EXPECT_EQ(lockReports, 1);
    EXPECT_EQ(driver->state(), flags("LUAM"));

    // One millisecond short of the delay: D is missing at 799 ms and set at 800 ms. The 5 s that
    // follow add no sixth entry to `changes`, so the delay ends once and does not repeat.
    clock.advance(799ms);
    EXPECT_FALSE(driver->state().delayElapsed);
    clock.advance(1ms);
    EXPECT_EQ(driver->state(), flags("LUDAM"));
    clock.advance(5s);
    EXPECT_THAT(changes, ElementsAre(flags("A"), flags("AM"), flags("LAM"), flags("LUAM"), flags("LUDAM")));
    EXPECT_EQ(logCount("delay true, allowed true, music true → windows true, card true"), 1);

    // The unlock reaches the windows within the call.
    feed({Unlocked{}});
    EXPECT_EQ(changes.back(), flags("AM"));
    EXPECT_EQ(clock.sleeperCount(), 0);
}

TEST_F(PresentationDriverTest, CountsTheDelayFromTheMomentTheScreenIsLockedWithItsInterfaceShown) {
    feed({Link{true}, LockUIShown{}});
    // These 500 ms do not count, because the screen is not locked yet. The 700 ms after the lock
    // fall short even though the interface has shown for 1200 ms by then; 700 + 100 = 800
    // completes the delay.
    clock.advance(500ms);
    feed({Locked{}});
    clock.advance(700ms);
    EXPECT_FALSE(driver->state().wantsWindows());
    clock.advance(100ms);
    EXPECT_TRUE(driver->state().wantsWindows());

    // Hiding the interface restarts the delay from zero, and windows are unwanted meanwhile.
    feed({LockUIHidden{}});
    EXPECT_FALSE(driver->state().wantsWindows());
    clock.advance(400ms);
    feed({LockUIShown{}});
    clock.advance(799ms);
    EXPECT_FALSE(driver->state().wantsWindows());
    clock.advance(1ms);
    EXPECT_TRUE(driver->state().wantsWindows());
}

TEST_F(PresentationDriverTest, ForgetsADelayThatAnUnlockInterrupted) {
    feed({Link{true}, Locked{}, LockUIShown{}});
    clock.advance(400ms);
    feed({Unlocked{}, Locked{}, LockUIShown{}});
    // 800 ms have passed since the first lock but 400 since the second, so the interrupted delay
    // must not end here.
    clock.advance(400ms);
    EXPECT_FALSE(driver->state().delayElapsed);
    clock.advance(400ms);
    EXPECT_TRUE(driver->state().delayElapsed);
    clock.advance(10s);
    EXPECT_EQ(std::ranges::count_if(changes, &PresentationState::delayElapsed), 1);
}

TEST_F(PresentationDriverTest, ReportsOnlyWakesThatContradictTheLastNotice) {
    struct Case {
        std::string_view before;
        bool isLocked;
        std::string_view line;
        int lockReports;
    };
    const Case cases[] = {
        {"LUD", true, "", 0},
        {"A", false, "", 0},
        {"A", true, "wake: the screen is locked but no lock notice arrived", 1},
        {"LUDA", false, "wake: the screen is unlocked but no unlock notice arrived", 0},
    };
    for (const auto& [before, isLocked, line, reports] : cases) {
        // Each case gets a driver of its own, brought to `before` by events. The one second
        // outlasts the delay, which is how "LUD" and "LUDA" come by their D.
        PresentationDriver other(clock);
        other.handle(Link{flags(before).allowsPlayer});
        if (flags(before).isLocked)
            other.handle(Locked{});
        if (flags(before).isLockUIShown)
            other.handle(LockUIShown{});
        clock.advance(1s);
        ASSERT_EQ(other.state(), flags(before));

        int lockCount = 0;
        int changeCount = 0;
        // Connected after the setup, so that the events which built the state are not counted.
        other.onLocked = [&] { ++lockCount; };
        other.onChange = [&](const PresentationState&) { ++changeCount; };
        clearLog();
        other.handle(Woke{isLocked});
        EXPECT_EQ(lockCount, reports) << before;
        // A wake that agrees with the state changes nothing. One that disagrees gives a single
        // change, however many flags it moves: "LUDA" woken unlocked drops L, U and D in one step
        // to "A".
        EXPECT_EQ(changeCount, isLocked == flags(before).isLocked ? 0 : 1) << before;
        if (line.empty())
            EXPECT_THAT(logLines(), IsEmpty()) << before;
        else
            EXPECT_EQ(logCount(line), 1) << before;
    }
}

TEST_F(PresentationDriverTest, ReportsEveryLockButOnlyRealChanges) {
    feed({Link{true}, Locked{}, Locked{}, Link{false}, Link{false}, LyrewaveQuit{}});
    // The second `Locked` leaves the state at "LA" but is still reported as a lock. The second
    // `Link{false}` and the quit without music alter no flag, so three changes remain.
    EXPECT_EQ(lockReports, 2);
    EXPECT_THAT(changes, ElementsAre(flags("A"), flags("LA"), flags("L")));
}

TEST_F(PresentationDriverTest, LetsACallbackFeedAnotherEvent) {
    std::vector<PresentationState> seen;
    driver->onChange = [&](const PresentationState& state) {
        // Reads the driver instead of the argument, to show that the new state is in place before
        // the callback runs.
        seen.push_back(driver->state());
        if (!state.hasMusic)
            driver->handle(Music{true});
    };
    feed({Link{true}});
    EXPECT_THAT(seen, ElementsAre(flags("A"), flags("AM")));
    EXPECT_EQ(driver->state(), flags("AM"));
}

TEST_F(PresentationDriverTest, EndsItsDelayWithItself) {
    feed({Link{true}, Locked{}, LockUIShown{}});
    clock.advance(100ms);
    EXPECT_EQ(clock.sleeperCount(), 1);
    driver.reset();
    clock.advance(1s);
    EXPECT_EQ(clock.sleeperCount(), 0);
}

} // namespace
} // namespace lyrewave::test
