/*
 * Drives a LockMonitor from two sides: notifications posted by name, and a LockService that a test
 * tells what to say. The fixture collects what comes through `onEvent` into one vector, and
 * `received()` waits for an exact number of events before their contents are compared. The vector
 * keeps growing through a test unless the test clears it, so the counts given to `received()` are
 * running totals.
 */
#include "Lyrewave_Lock_Screen/LockMonitor/LockMonitor.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"
#include "tests/Platform/Desktop/LockState/Service/LockService.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace PresentationEvents;
using testing::ElementsAre;
using testing::IsEmpty;

class LockMonitorTest : public testing::Test {
protected:
    LockMonitorTest() {
        monitor.onEvent = [this](const PresentationEvent& event) { events.push_back(event); };
    }

    /// Waits for the events, then for a round trip through the bus, after which no other may come.
    bool received(std::size_t count) {
        // Compares with >= so that a surplus ends the wait too; the exact comparison at the end
        // then fails the call.
        const bool isComplete = waitUntil([&] { return events.size() >= count; });
        std::ignore = LockState::isLockedNow();
        bool isProbed = false;
        // Declared after `isProbed`, so the subscription goes before the flag that its handler
        // writes to.
        const Subscription probe =
            DistributedNotifications::observe("probe", [&](const auto&) { isProbed = true; });
        DistributedNotifications::post("probe");
        std::ignore = waitUntil([&] { return isProbed; });
        return isComplete && events.size() == count;
    }

    LockMonitor monitor;
    std::vector<PresentationEvent> events;
};

TEST_F(LockMonitorTest, EachDistributedNoticeIsOneEventWhateverItCarries) {
    const std::tuple<const char*, PresentationEvent, const char*> cases[] = {
        {"com.apple.screenIsLocked", Locked{}, "lock: com.apple.screenIsLocked"},
        {"com.apple.screenIsUnlocked", Unlocked{}, "unlock: com.apple.screenIsUnlocked"},
        {"com.apple.screenLockUIIsShown", LockUIShown{}, "lockui: shown"},
        {"com.apple.screenLockUIIsHidden", LockUIHidden{}, "lockui: hidden"},
    };
    monitor.start();
    for (const auto& [name, event, line] : cases) {
        SCOPED_TRACE(name);
        // Without this the count would run on from case to case and `received(1)` would fail from
        // the second one on.
        events.clear();
        // The payload says `isLocked` false even with the locked notice: only the name may decide
        // the event.
        DistributedNotifications::post(name, {{"isLocked", false}, {"junk", std::string(1000, 'x')}});
        ASSERT_TRUE(received(1));
        EXPECT_EQ(events.front(), event);
        EXPECT_EQ(logCount(line), 1U);
    }
}

TEST_F(LockMonitorTest, TheSessionsLockServicesGiveTheSameEvents) {
    LockService login("login");
    monitor.start();
    EXPECT_FALSE(monitor.isScreenLockedNow());
    login.say("lock");
    // One lock from the service gives two events, Locked and LockUIShown. The unlock gives two
    // more, the lock UI's first, which makes four.
    ASSERT_TRUE(received(2));
    EXPECT_TRUE(monitor.isScreenLockedNow());
    login.say("unlock");
    ASSERT_TRUE(received(4));
    EXPECT_THAT(events, ElementsAre(Locked{}, LockUIShown{}, LockUIHidden{}, Unlocked{}));
    EXPECT_TRUE(logged("lock monitor started; locked now false"));
}

TEST_F(LockMonitorTest, StartingOnALockedScreenShowsTheLockUI) {
    // The service is locked before the monitor starts, so there is no change to report: the start
    // gives LockUIShown alone, without Locked.
    LockService screenSaver("cinnamon", true);
    EXPECT_TRUE(monitor.isScreenLockedNow()) << "before the start too";
    monitor.start();
    ASSERT_TRUE(received(1));
    EXPECT_THAT(events, ElementsAre(LockUIShown{}));
    EXPECT_TRUE(logged("lock monitor started; locked now true"));
    EXPECT_TRUE(logged("lockui: shared state 1"));
}

TEST_F(LockMonitorTest, AWakeCarriesTheLockStateOfThatMoment) {
    LockService login("login");
    monitor.start();
    login.say("sleep");
    login.say("wake");
    // Counts one event for two messages: going to sleep gives none.
    ASSERT_TRUE(received(1));
    login.say("lock");
    login.say("wake");
    ASSERT_TRUE(received(4));
    EXPECT_THAT(events, ElementsAre(Woke{false}, Locked{}, LockUIShown{}, Woke{true}));
    EXPECT_EQ(logCount("wake: locked now false"), 1U);
    EXPECT_EQ(logCount("wake: locked now true"), 1U);
}

TEST_F(LockMonitorTest, RegistersOncePerStartAndNotAtAllWhenStopped) {
    monitor.start();
    // A second registration would turn the one notice posted below into two events.
    monitor.start();
    DistributedNotifications::post("com.apple.screenIsLocked");
    ASSERT_TRUE(received(1));

    monitor.stop();
    monitor.stop();
    LockService login("login");
    login.say("lock");
    DistributedNotifications::post("com.apple.screenIsLocked");
    // Still the one event from before the stop: neither the service's lock nor the notice has
    // added to it.
    EXPECT_TRUE(received(1));

    monitor.start();
    // The service still says locked, so the new start adds LockUIShown as the second event, again
    // without Locked.
    ASSERT_TRUE(received(2)) << "started again on a locked screen";
    DistributedNotifications::post("com.apple.screenIsUnlocked");
    ASSERT_TRUE(received(3));
    EXPECT_THAT(events, ElementsAre(Locked{}, LockUIShown{}, Unlocked{}));
}

TEST_F(LockMonitorTest, AHandlerMayStopTheMonitor) {
    LockService login("login");
    // Replaces the fixture's handler with one that stops the monitor from inside its own callback.
    monitor.onEvent = [this](const PresentationEvent& event) {
        events.push_back(event);
        monitor.stop();
    };
    monitor.start();
    login.say("lock");
    EXPECT_TRUE(received(1)) << "the second notice of the lock comes after the stop";
}

TEST_F(LockMonitorTest, WithoutAHandlerSignalsAreOnlyLogged) {
    // With no handler nothing reaches `events`, so the log is the only trace to wait for.
    monitor.onEvent = nullptr;
    monitor.start();
    DistributedNotifications::post("com.apple.screenLockUIIsHidden");
    EXPECT_TRUE(waitUntil([] { return logged("lockui: hidden"); }));
}

} // namespace
} // namespace lyrewave::test
