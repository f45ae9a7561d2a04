#include "Platform/Desktop/LockState/LockState.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

#include <algorithm>

namespace lyrewave::test {
namespace {

using enum LockNotice;
using testing::ElementsAre;
using testing::IsEmpty;

/// A stand-in service in a process of its own, so that it can start late, die and come back.
class Service {
public:
    explicit Service(const std::string& kind, bool isLocked = false)
        : process_({built("bin/lyrewave-lock-service-peer").string(), kind, isLocked ? "locked" : "unlocked"}) {
        if (!process_.waitForOutput("ready\n"))
            throw std::runtime_error("the stand-in service did not start");
    }

    /// Returns once the service has sent what the line asks for.
    void say(const std::string& line) {
        const std::string done = "done " + line + '\n';
        const auto count = [&] {
            const std::string output = process_.output();
            std::size_t found = 0;
            for (auto at = output.find(done); at != std::string::npos; at = output.find(done, at + 1))
                ++found;
            return found;
        };
        const std::size_t before = count();
        process_.sendLine(line);
        ASSERT_TRUE(waitUntil([&] { return count() > before; }));
    }

    void kill() {
        process_.signal(SIGKILL);
        process_.wait();
    }

private:
    ChildProcess process_;
};

class LockStateTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt connects to the system bus once per process: it has to be ours from the start.
        static const PrivateBus systemBus;
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", systemBus.address().c_str(), 1);
    }

    std::unique_ptr<LockState> observe() {
        return std::make_unique<LockState>(LockState::Observer{
            .onNotice = [this](LockNotice notice) { notices.push_back(notice); },
            .onWake = [this] { ++wakes; },
        });
    }

    /// Waits for the notices, then a little for any that should not come: a round trip through the bus.
    bool told(std::size_t count) {
        const bool isComplete = waitUntil([&] { return notices.size() >= count; });
        std::ignore = LockState::isLockedNow();
        QCoreApplication::processEvents();
        return isComplete && notices.size() == count;
    }

    std::vector<LockNotice> notices;
    int wakes = 0;
};

TEST_F(LockStateTest, EachServiceLocksAndUnlocksWithTwoNoticesEach) {
    for (const char* kind : {"login", "freedesktop", "cinnamon", "mate", "xfce"}) {
        SCOPED_TRACE(kind);
        notices.clear();
        Service service(kind);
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
        Service service(kind, true);
        EXPECT_TRUE(LockState::isLockedNow());
        const auto state = observe();
        EXPECT_TRUE(state->isLocked());
        EXPECT_THAT(notices, IsEmpty()) << "not from within the constructor";
        ASSERT_TRUE(told(1));
        EXPECT_THAT(notices, ElementsAre(lockUIShown));
    }
}

TEST_F(LockStateTest, ALockThatSeveralServicesReportIsToldOnce) {
    Service login("login");
    Service screenSaver("freedesktop");
    const auto state = observe();

    login.say("lock");
    screenSaver.say("lock");
    ASSERT_TRUE(told(2));
    login.say("unlock");
    EXPECT_TRUE(told(2)) << "still locked by the screen saver";
    login.say("unlock");
    screenSaver.say("unlock");
    ASSERT_TRUE(told(4));
    EXPECT_THAT(notices, ElementsAre(locked, lockUIShown, lockUIHidden, unlocked));
}

TEST_F(LockStateTest, FollowsServicesThatStartLateOrRestart) {
    const auto state = observe();
    auto login = std::make_unique<Service>("login", true);
    ASSERT_TRUE(told(2));
    login->say("unlock");
    login->say("lock");
    ASSERT_TRUE(told(6));

    // A service that dies says nothing more about the lock; its successor is asked afresh.
    login->kill();
    ASSERT_TRUE(told(8));
    EXPECT_FALSE(state->isLocked());
    login = std::make_unique<Service>("login", true);
    ASSERT_TRUE(told(10));
    login->say("unlock");
    ASSERT_TRUE(told(12));

    auto screenSaver = std::make_unique<Service>("xfce", true);
    ASSERT_TRUE(told(14));
    EXPECT_THAT(notices, ElementsAre(locked, lockUIShown, lockUIHidden, unlocked, locked, lockUIShown, lockUIHidden,
                                     unlocked, locked, lockUIShown, lockUIHidden, unlocked, locked, lockUIShown));
}

TEST_F(LockStateTest, WakeIsTheEndOfSleep) {
    Service login("login");
    const auto state = observe();
    login.say("sleep");
    login.say("wake");
    ASSERT_TRUE(waitUntil([&] { return wakes == 1; }));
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
    Service login("login", true);
    auto state = observe();
    state.reset();
    login.say("unlock");
    EXPECT_TRUE(told(0));
}

} // namespace
} // namespace lyrewave::test
