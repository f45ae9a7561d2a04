#include "Platform/Desktop/LockState/LockState.h"
#include "tests/Platform/Desktop/LockState/Service/LockService.h"
#include "tests/support/Waiting.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

#include <algorithm>

namespace lyrewave::test {
namespace {

using enum LockNotice;
using testing::ElementsAre;
using testing::IsEmpty;

class LockStateTest : public testing::Test {
protected:
    std::unique_ptr<LockState> observe() {
        return std::make_unique<LockState>(LockState::Observer{
            .onNotice = [this](LockNotice notice) { notices.push_back(notice); },
            .onWake = [this] { ++wakes; },
        });
    }

    /// Waits for the notices, then a little for any that should not come: a round trip through the bus.
    bool told(std::size_t count) {
        // The count is the total since the list was last cleared, not the number of new notices:
        // told(4) after told(2) waits for two more.
        const bool isComplete = waitUntil([&] { return notices.size() >= count; });
        std::ignore = LockState::isLockedNow();
        QCoreApplication::processEvents();
        // The wait ends at the count or beyond it, so the exact comparison is what catches a
        // notice too many: with a count of 2 and three notices the wait succeeds, but 3 == 2
        // fails.
        return isComplete && notices.size() == count;
    }

    std::vector<LockNotice> notices;
    int wakes = 0;
};

TEST_F(LockStateTest, EachServiceLocksAndUnlocksWithTwoNoticesEach) {
    for (const char* kind : {"login", "freedesktop", "cinnamon", "mate", "xfce"}) {
        SCOPED_TRACE(kind);
        // All kinds share one fixture, so the notices of the service before must go for the totals
        // to start from zero again.
        notices.clear();
        LockService service(kind);
        const auto state = observe();
        EXPECT_FALSE(state->isLocked());

        service.say("lock");
        ASSERT_TRUE(told(2));
        EXPECT_TRUE(state->isLocked());
        service.say("unlock");
        ASSERT_TRUE(told(4));
        EXPECT_THAT(notices, ElementsAre(locked, lockUIShown, lockUIHidden, unlocked));
        EXPECT_FALSE(state->isLocked());
    }
}

TEST_F(LockStateTest, StartingOnALockedScreenTellsOnlyThatTheLockUIIsShown) {
    for (const char* kind : {"login", "mate"}) {
        SCOPED_TRACE(kind);
        notices.clear();
        LockService service(kind, true);
        EXPECT_TRUE(LockState::isLockedNow());
        const auto state = observe();
        EXPECT_TRUE(state->isLocked());
        EXPECT_THAT(notices, IsEmpty()) << "not from within the constructor";
        ASSERT_TRUE(told(1));
        EXPECT_THAT(notices, ElementsAre(lockUIShown));
    }
}

TEST_F(LockStateTest, ALockThatSeveralServicesReportIsToldOnce) {
    LockService login("login");
    LockService screenSaver("freedesktop");
    const auto state = observe();

    login.say("lock");
    screenSaver.say("lock");
    ASSERT_TRUE(told(2));
    login.say("unlock");
    EXPECT_TRUE(told(2)) << "still locked by the screen saver";
    // A second unlock from a service that is already unlocked adds no notice: the total is still
    // four once the screen saver has unlocked too.
    login.say("unlock");
    screenSaver.say("unlock");
    ASSERT_TRUE(told(4));
    EXPECT_THAT(notices, ElementsAre(locked, lockUIShown, lockUIHidden, unlocked));
}

TEST_F(LockStateTest, FollowsServicesThatStartLateOrRestart) {
    const auto state = observe();
    auto login = std::make_unique<LockService>("login", true);
    ASSERT_TRUE(told(2));
    login->say("unlock");
    // A quick unlock and lock are not merged into nothing. Each gives its two notices, so the
    // total goes from 2 to 6.
    login->say("lock");
    ASSERT_TRUE(told(6));

    // A service that dies says nothing more about the lock; its successor is asked afresh.
    login->kill();
    // The death of the service that reported the lock is told like an unlock, with two more
    // notices.
    ASSERT_TRUE(told(8));
    EXPECT_FALSE(state->isLocked());
    // The new service starts before the old object is destroyed. That works because kill() has
    // already waited for the old process to end.
    login = std::make_unique<LockService>("login", true);
    ASSERT_TRUE(told(10));
    // The login service has to be unlocked before the screen saver starts locked, or the second
    // lock would add no notices to the first.
    login->say("unlock");
    ASSERT_TRUE(told(12));

    auto screenSaver = std::make_unique<LockService>("xfce", true);
    ASSERT_TRUE(told(14));
    EXPECT_THAT(notices,
                ElementsAre(locked, lockUIShown, lockUIHidden, unlocked, locked, lockUIShown, lockUIHidden,
                            unlocked, locked, lockUIShown, lockUIHidden, unlocked, locked, lockUIShown));
}

TEST_F(LockStateTest, WakeIsTheEndOfSleep) {
    LockService login("login");
    const auto state = observe();
    login.say("sleep");
    login.say("wake");
    ASSERT_TRUE(waitUntil([&] { return wakes == 1; }));
    // This sleep has no wake after it, so a count that stays at one shows that going to sleep is
    // not counted.
    login.say("sleep");
    std::ignore = LockState::isLockedNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(wakes, 1);
    EXPECT_THAT(notices, IsEmpty());
}

TEST_F(LockStateTest, WithoutServicesTheScreenIsUnlockedAndNothingIsTold) {
    const auto state = observe();
    EXPECT_FALSE(state->isLocked());
    EXPECT_FALSE(LockState::isLockedNow());
    EXPECT_TRUE(told(0));
}

TEST_F(LockStateTest, NothingIsToldAfterTheObserverIsGone) {
    LockService login("login", true);
    auto state = observe();
    // The service started locked, so the notice about the shown lock UI may still be due when the
    // state goes. It has to be dropped, just like the unlock that follows.
    state.reset();
    login.say("unlock");
    EXPECT_TRUE(told(0));
}

} // namespace
} // namespace lyrewave::test
