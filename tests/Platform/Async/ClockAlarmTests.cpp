#include "Platform/Async/ClockAlarm.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Base/FileDescriptor.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <poll.h>
#include <sys/eventfd.h>

namespace lyrewave::test {
namespace {

bool isRinging(const ClockAlarm& alarm) {
    pollfd entry{.fd = alarm.descriptor(), .events = POLLIN, .revents = 0};
    return ::poll(&entry, 1, 0) == 1;
}

TEST(ClockAlarm, RingsWhenItsClockHasMovedItsTimeOnAndNotBeforeAndLeavesItsDescriptorQuiet) {
    ManualClock clock;
    const FileDescriptor event(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    ASSERT_TRUE(event);
    {
        const ClockAlarm alarm(clock, 10s, event.get());
        ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 1; }));
        clock.advance(10s - 1ns);
        EXPECT_FALSE(isRinging(alarm));
        clock.advance(1ns);
        EXPECT_TRUE(waitUntil([&] { return isRinging(alarm); }));
    }
    // A rung alarm leaves the descriptor for the next one as it found it; time that passed before that
    // one's sleep began counts; an alarm that goes leaves no sleep behind.
    {
        const ClockAlarm late(clock, 1s, event.get());
        EXPECT_FALSE(isRinging(late));
        clock.advance(1s);
        EXPECT_TRUE(waitUntil([&] { return isRinging(late); }));
    }
    {
        const ClockAlarm dropped(clock, 1s, event.get());
        EXPECT_FALSE(isRinging(dropped));
        ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 1; }));
    }
    EXPECT_TRUE(waitUntil([&] { return clock.sleeperCount() == 0; }));
}

} // namespace
} // namespace lyrewave::test
