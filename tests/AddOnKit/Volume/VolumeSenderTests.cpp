/*
 * Checks how a quick run of volume values is thinned out. `VolumeThrottle` decides whether a value
 * goes now or waits, using times passed to it as arguments, so its tests need no clock.
 * `VolumeSender` works on a clock with a timer, and its tests record each value with the moment it
 * was sent.
 */
#include "AddOnKit/Volume/VolumeSender.h"
#include "Platform/Async/ManualClock.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr Duration interval = VolumeThrottle::defaultInterval;

TEST(VolumeThrottle, SendsTheFirstValueAndHoldsOnlyTheNewestOfTheRest) {
    const Instant start{};
    VolumeThrottle throttle;
    EXPECT_EQ(throttle.offer(10, start), 10);
    EXPECT_EQ(throttle.deadline(), std::nullopt);
    EXPECT_EQ(throttle.offer(11, start + 20ms), std::nullopt);
    EXPECT_EQ(throttle.offer(12, start + 40ms), std::nullopt);
    // Counted from the value sent at `start`, not from the offers at 20 and 40 ms, so steady input
    // cannot push the deadline back.
    EXPECT_EQ(throttle.deadline(), start + interval);
    EXPECT_EQ(throttle.fire(start + interval - 1ns), std::nullopt);
    EXPECT_EQ(throttle.fire(start + interval), 12);
    EXPECT_EQ(throttle.fire(start + 2 * interval), std::nullopt);
    // Gives the last value once more although `fire` has already returned it; a second flush has
    // nothing left to give.
    EXPECT_EQ(throttle.flush(), 12);
    EXPECT_EQ(throttle.flush(), std::nullopt);
}

TEST(VolumeThrottle, AValueOneFullIntervalLaterGoesAtOnce) {
    const Instant start{};
    VolumeThrottle throttle;
    EXPECT_EQ(throttle.offer(30, start), 30);
    EXPECT_EQ(throttle.offer(31, start + interval - 1ns), std::nullopt);
    // The limit is inclusive: one nanosecond earlier 31 had to wait, while 32 goes at once. The
    // waiting 31 is dropped with its deadline, or it would follow the newer value.
    EXPECT_EQ(throttle.offer(32, start + interval), 32);
    EXPECT_EQ(throttle.deadline(), std::nullopt) << "what waited went with the newer value";
}

struct SenderFixture : testing::Test {
    ManualClock clock;
    std::vector<std::pair<Duration, int>> sent;
    const Instant start = clock.now();
    VolumeSender sender{clock, [this](int volume) { sent.emplace_back(clock.now() - start, volume); }};
};

TEST_F(SenderFixture, SendsTheNewestWaitingValueWhenTheIntervalEndsAndTheLastAgainOnFlush) {
    sender.send(10);
    clock.advance(20ms);
    sender.send(11);
    clock.advance(20ms);
    sender.send(12);
    clock.advance(100ms);
    sender.flush();
    // 11 is missing because 12 replaced it while waiting. The flush comes at 20 + 20 + 100 = 140
    // ms and repeats 12.
    EXPECT_THAT(sent, ElementsAre(std::pair{0ns, 10}, std::pair{interval, 12}, std::pair{140ms, 12}));
}

TEST_F(SenderFixture, SpacedValuesGoAtOnceWithoutATimer) {
    sender.send(30);
    clock.advance(100ms);
    sender.send(31);
    EXPECT_FALSE(sender.isTimerArmed());
    EXPECT_THAT(sent, ElementsAre(std::pair{0ns, 30}, std::pair{100ms, 31}));
}

TEST_F(SenderFixture, ASingleValueIsSentTwiceAndAnEmptyFlushSendsNothing) {
    sender.send(44);
    sender.flush();
    sender.flush();
    EXPECT_THAT(sent, ElementsAre(std::pair{0ns, 44}, std::pair{0ns, 44}));
}

TEST_F(SenderFixture, StopDropsTheWaitingValueAndItsTimer) {
    sender.send(1);
    sender.send(2);
    EXPECT_TRUE(sender.isTimerArmed());
    sender.stop();
    clock.advance(1s);
    // After `stop` a flush neither sends the waiting 2 nor repeats the 1.
    sender.flush();
    EXPECT_THAT(sent, ElementsAre(std::pair{0ns, 1}));
}

TEST(VolumeSender, ATimerOutlivedByItsSenderDoesNothing) {
    ManualClock clock;
    int sends = 0;
    {
        VolumeSender sender(clock, [&](int) { ++sends; });
        sender.send(1);
        sender.send(2);
    }
    clock.advance(1s);
    // The 1 went at once; the 2 was still waiting when the sender was destroyed.
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(clock.sleeperCount(), 0U);
}

} // namespace
} // namespace lyrewave::test
