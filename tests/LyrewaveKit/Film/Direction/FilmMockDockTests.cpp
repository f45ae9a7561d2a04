/*
 * Checks the mock dock's layout, which scales fixed measurements, centres the glass in a given
 * frame and places icons, separator and running dots relative to it. Layouts at several scales are
 * compared with rectangles worked out by hand. Item names, tones and the shared falloff weights
 * are checked separately.
 */
#include "LyrewaveKit/Film/Direction/FilmMockDock.h"

#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;
using enum FilmMockDock::Item;

// Compares the four sides with a tolerance, because scaled values such as 1.8 times a measurement
// aren't exact in doubles.
MATCHER_P(IsNear, expected, "") {
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9; };
    return near(arg.x, expected.x) && near(arg.y, expected.y) && near(arg.width, expected.width) &&
           near(arg.height, expected.height);
}

// Lists three of the five icons and the outer two of the three dots; the rest are checked at scale
// one in the next test.
struct DockCase {
    double scale;
    FilmRect frame;
    FilmRect glass;
    double cornerRadius;
    FilmRect finder, lyrewave, trash;
    FilmRect separator;
    FilmRect firstDot, lastDot;
};

// Worked out from the measurements: centres 40, 105, 170, 218.5 (separator), 264.5, 329.5; glass 370 s by
// 81 s centred in the frame with its origin rounded.
TEST(FilmMockDock, LaysOutEveryElementAtEachScale) {
    // At scale 1 the first icon is 61 wide around 40, so it starts at 40 - 30.5 = 9.5. At 1.8 its
    // left edge is 307 + 72 - 54.9 = 324.1. Only the glass origin is rounded; everything else
    // keeps its fraction relative to that origin.
    const DockCase cases[] = {
        {1,
         {0, 0, 370, 81},
         {0, 0, 370, 81},
         26.5,
         {9.5, 10, 61, 61},
         {139.5, 10, 61, 61},
         {299, 10, 61, 61},
         {218, 10.5, 1, 60},
         {38, 73, 4, 4},
         {168, 73, 4, 4}},
        // y = 360 - 72.9 = 287.1 rounds to 287; an icon's top is 72.9 + 287 - 54.9.
        {1.8,
         {0, 0, 1280, 720},
         {307, 287, 666, 145.8},
         47.7,
         {324.1, 305, 109.8, 109.8},
         {558.1, 305, 109.8, 109.8},
         {845.2, 305, 109.8, 109.8},
         {699.4, 305.9, 1.8, 108},
         {375.4, 418.4, 7.2, 7.2},
         {609.4, 418.4, 7.2, 7.2}},
        // Halves go away from zero: x = 50 - 185 = -135, y = 10 - 40.5 = -30.5 becomes -31.
        {1,
         {0, 0, 100, 20},
         {-135, -31, 370, 81},
         26.5,
         {-125.5, -21, 61, 61},
         {4.5, -21, 61, 61},
         {164, -21, 61, 61},
         {83, -20.5, 1, 60},
         {-97, 42, 4, 4},
         {33, 42, 4, 4}},
        {2,
         {100, 50, 740, 162},
         {100, 50, 740, 162},
         53,
         {119, 70, 122, 122},
         {379, 70, 122, 122},
         {698, 70, 122, 122},
         {536, 71, 2, 120},
         {176, 196, 8, 8},
         {436, 196, 8, 8}},
    };
    for (const DockCase& expected : cases) {
        const FilmMockDock::Layout layout(expected.scale, expected.frame);
        SCOPED_TRACE(expected.scale);
        EXPECT_EQ(layout.scale, expected.scale);
        EXPECT_THAT(layout.glass, IsNear(expected.glass));
        EXPECT_NEAR(layout.cornerRadius, expected.cornerRadius, 1e-12);
        EXPECT_EQ(layout.rimRingWidth, expected.scale * 0.5);
        EXPECT_THAT(layout.icons.at(finder), IsNear(expected.finder));
        EXPECT_THAT(layout.icons.at(lyrewave), IsNear(expected.lyrewave));
        EXPECT_THAT(layout.icons.at(trash), IsNear(expected.trash));
        EXPECT_THAT(layout.separator, IsNear(expected.separator));
        // Fatal, because front and back of an empty list would be undefined.
        ASSERT_EQ(layout.dots.size(), 3u);
        EXPECT_THAT(layout.dots.front(), IsNear(expected.firstDot));
        EXPECT_THAT(layout.dots.back(), IsNear(expected.lastDot));
        // Five icons for six items: the separator has its own rectangle and must not appear in the
        // icon map.
        EXPECT_EQ(layout.icons.size(), 5u);
        EXPECT_FALSE(layout.icons.contains(separator));
    }
}

TEST(FilmMockDock, PlacesTheRemainingIconsAtScaleOne) {
    const FilmMockDock::Layout layout(1, {0, 0, 370, 81});
    // Compared exactly, since at scale one the values are halves or whole numbers: 105 - 30.5 =
    // 74.5 and 264.5 - 30.5 = 234.
    EXPECT_EQ(layout.icons.at(music), (FilmRect{74.5, 10, 61, 61}));
    EXPECT_EQ(layout.icons.at(downloads), (FilmRect{234, 10, 61, 61}));
    EXPECT_THAT(layout.dots,
                ElementsAre(FilmRect{38, 73, 4, 4}, FilmRect{103, 73, 4, 4}, FilmRect{168, 73, 4, 4}));
}

TEST(FilmMockDock, NamesItsItemsAndWeights) {
    // The items are listed from left to right, in the order of the centres given above the first
    // layout test.
    EXPECT_THAT(FilmMockDock::items, ElementsAre(finder, music, lyrewave, separator, downloads, trash));
    EXPECT_EQ(fromRawValue<FilmMockDock::Item>("lyrewave"), lyrewave);
    EXPECT_EQ(fromRawValue<FilmMockDock::Item>("Finder"), std::nullopt);
    EXPECT_TRUE(FilmMockDock::hasRunningDot(music));
    EXPECT_FALSE(FilmMockDock::hasRunningDot(downloads));
    EXPECT_EQ(FilmMockDock::darkerTone, 0.5529411764705883);
    EXPECT_EQ(FilmMockDock::lighterTone, 0.8509803921568627);

    const auto& weights = FilmMockDock::falloffWeights();
    EXPECT_EQ(weights[0], 0.33);
    EXPECT_EQ(weights[1], 0.19);
    EXPECT_EQ(weights[2], 0.07);
    // From the fourth weight on, the values decay from 0.07 by a factor of exp(-0.25) for each
    // place. The sixteenth is 0.07 exp(-3.25), about 0.0027.
    EXPECT_EQ(weights[3], 0.07 * std::exp(-0.25));
    EXPECT_NEAR(weights[15], 0.0027, 0.00005);
    // Repeated calls must return the same array, not a new one, so a reference to it can be kept.
    EXPECT_EQ(&weights, &FilmMockDock::falloffWeights());
}

} // namespace
} // namespace lyrewave::test
