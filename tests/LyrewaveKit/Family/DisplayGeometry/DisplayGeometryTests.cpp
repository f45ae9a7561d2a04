/*
 * Checks the conversion between window positions and fractions of a frame, one axis at a time and
 * then for points. Anchored fractions may leave the range from 0 to 1, while normalized ones are
 * clamped to it.
 */
#include "LyrewaveKit/Family/DisplayGeometry/DisplayGeometry.h"

#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave::test {
namespace {

// One axis: a frame from 0, 1000 long, unless a case says otherwise.
struct AxisCase {
    double value;
    double size;
    double expected;
    double start = 0;
    double length = 1000;
};

TEST(DisplayGeometry, AnchorsInWindowExtentsBeyondTheFreeSpan) {
    // Inside the free span, 400 of 1000 - 200 gives 0.5. Beyond it the excess is measured in
    // window sizes: 900 is 100 past 800, and 100 / 200 makes 1.5. A window longer than the frame
    // has no free span.
    const AxisCase cases[] = {
        {0, 200, 0},
        {400, 200, 0.5},
        {800, 200, 1},
        {900, 200, 1.5},
        {-50, 200, -0.25},
        {1100, 1200, 1 + 1100.0 / 1200},
        {-100, 1200, -1.0 / 12},
        {1300, 1200, 1 + 1300.0 / 1200},
        {550, 200, 0.5, 150},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(overflowFraction(c.value, c.size, c.start, c.length), c.expected) << c.value;
}

TEST(DisplayGeometry, UnanchorsKeepingFiftyPointsInside) {
    // A fraction of 3 leads to 800 + 2 * 200 = 1200 and is held at 950, so 50 points stay visible.
    // A window of 30 stays inside whole.
    const AxisCase cases[] = {
        {1.5, 200, 900}, {3, 200, 950},  {-2, 200, -150},   {0.5, 200, 400},    {5, 30, 970},
        {-5, 30, 0},     {0.5, 1200, 0}, {-1, 1200, -1150}, {1, 200, 950, 150},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(overflowPosition(c.value, c.size, c.start, c.length), c.expected) << c.value;
}

TEST(DisplayGeometry, AWindowOfNoExtentStillGetsAFiniteFraction) {
    for (const double position : {-50.0, 0.0, 500.0, 2000.0}) {
        // With a size of 0 the excess cannot be divided by it, so the result stays between 0 and
        // 1.
        const double fraction = overflowFraction(position, 0, 0, 1000);
        EXPECT_TRUE(std::isfinite(fraction)) << position;
        EXPECT_GE(fraction, 0);
        EXPECT_LE(fraction, 1);
    }
    EXPECT_TRUE(std::isfinite(overflowFraction(10, 0, 0, 0)));
    const Point anchored = absoluteToFrameAnchored({-10, 20}, {0, 0}, {0, 0, 100, 100});
    EXPECT_TRUE(std::isfinite(anchored.x) && std::isfinite(anchored.y));
}

TEST(DisplayGeometry, NormalizesWithinTheVisibleFrame) {
    // For a window of 200 by 200 the free span is 800 by 600.
    const Rect frame = {100, 50, 1000, 800};
    EXPECT_EQ(absoluteToNormalized({900, 650}, {200, 200}, frame), (Point{1, 1}));
    EXPECT_EQ(absoluteToNormalized({500, 350}, {200, 200}, frame), (Point{0.5, 0.5}));
    EXPECT_EQ(absoluteToNormalized({-400, 2000}, {200, 200}, frame), (Point{0, 1}));
    // Wider than the frame: the span is 1, so the fraction is the offset, clamped.
    EXPECT_EQ(absoluteToNormalized({100.25, 50}, {1500, 200}, frame), (Point{0.25, 0}));

    EXPECT_EQ(normalizedToAbsolute({1, 1}, {200, 200}, frame), (Point{900, 650}));
    EXPECT_EQ(normalizedToAbsolute({0.5, 3}, {200, 200}, frame), (Point{500, 650}));
    EXPECT_EQ(normalizedToAbsolute({0.5, 0.5}, {1500, 900}, frame), (Point{100, 50}));
    // The anchored form keeps 1.5 as an overhang, where the normalized one would clamp it to 1.
    EXPECT_EQ(frameAnchoredToAbsolute({1.5, -2}, {200, 200}, {0, 0, 1000, 1000}), (Point{900, -150}));
}

} // namespace
} // namespace lyrewave::test
