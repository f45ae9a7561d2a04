/*
 * Checks how playback times become text, both as a position and as the time remaining, including
 * values that are negative, not finite, unknown or huge.
 */
#include "AddOnKit/Layout/TimeFormatting.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace lyrewave::test {
namespace {

// Fractions are cut off, not rounded: 59.99 stays "0:59". Negative, infinite and NaN input all
// give "0:00".
TEST(TimeFormatting, ShowsHoursOnlyFromOneHourOn) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const std::pair<double, std::string_view> cases[] = {
        {0, "0:00"},         {5, "0:05"},
        {59.99, "0:59"},     {60, "1:00"},
        {65.9, "1:05"},      {3599, "59:59"},
        {3600, "1:00:00"},   {3725, "1:02:05"},
        {36000, "10:00:00"}, {-3, "0:00"},
        {infinity, "0:00"},  {-infinity, "0:00"},
        {NAN, "0:00"},       {360'000'000, "100000:00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeFormatting::format(seconds), text) << seconds;
}

TEST(TimeFormatting, CountsSecondsBeyondAnyIntegerWithoutFailing) {
    // Limited to 2^64 - 1 seconds, which is 5124095576030431 hours and 15 seconds.
    EXPECT_EQ(TimeFormatting::format(1e300), "5124095576030431:00:15");
    // 2^63 is one more than a signed 64-bit integer holds, yet it is counted exactly.
    EXPECT_EQ(TimeFormatting::format(0x1p63), "2562047788015215:30:08");
}

TEST(TimeFormatting, RemainingTimeNeverGoesBelowZero) {
    // 200 - 30.5 leaves 169.5 seconds, cut to 169, which is 2:49. The sign is U+2212, not a
    // hyphen.
    EXPECT_EQ(TimeFormatting::remaining(200.0, 30.5), "\u22122:49");
    EXPECT_EQ(TimeFormatting::remaining(200.0, 250), "\u22120:00");
    EXPECT_EQ(TimeFormatting::remaining(7200.0, 0), "\u22122:00:00");
    EXPECT_EQ(TimeFormatting::remaining(NAN, 10), "\u22120:00");
    // An unknown duration gives dashes, whereas a NaN one counts as zero.
    EXPECT_EQ(TimeFormatting::remaining(std::nullopt, 30), "\u2212\u2013:\u2013\u2013");
}

} // namespace
} // namespace lyrewave::test
