#include "Platform/Async/ClockAlarm.h"
#include "Platform/Async/ManualClock.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <poll.h>

namespace lyrewave::test {
namespace {

bool isRinging(const ClockAlarm& alarm) {
    pollfd entry{.fd = alarm.descriptor(), .events = POLLIN, .revents = 0};
    return ::poll(&entry, 1, 0) == 1;
}

TEST(ClockAlarm, RingsWhenItsClockHasMovedItsTimeOnAndNotBefore) {
    ManualClock clock;
    const ClockAlarm alarm(clock, 10s);
    ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 1; }));
    clock.advance(10s - 1ns);
    EXPECT_FALSE(isRinging(alarm));
    clock.advance(1ns);
    EXPECT_TRUE(waitUntil([&] { return isRinging(alarm); }));

    // Time that passed before its sleep began counts; an alarm that goes leaves no sleep behind.
    const ClockAlarm late(clock, 1s);
    clock.advance(1s);
    EXPECT_TRUE(waitUntil([&] { return isRinging(late); }));
    {
        const ClockAlarm dropped(clock, 1s);
        ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 1; }));
    }
    EXPECT_TRUE(waitUntil([&] { return clock.sleeperCount() == 0; }));
}

} // namespace
} // namespace lyrewave::test
