/*
 * Checks the numbers that decide a widget window's size and a settings slider's bounds. The window
 * size combines the manifest's limits, the screen's ceiling, a proposed size and the size the page
 * asks for, and the screen ceiling and the page's minimum each have a type of their own, tested
 * separately. Values may come from a manifest or a page, so zero, negative, infinite and NaN input
 * must lead to something usable or be ignored. The tests are mostly tables, as the interest lies
 * in which rule wins when several apply.
 */
#include "LyrewaveKit/Widget/Geometry/WidgetWindowGeometry.h"

#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave::test {
namespace {

using Navigation = WidgetDocumentMinimum::Navigation;

WidgetManifest manifest(std::optional<WidgetSize> min, std::optional<WidgetSize> max = {}) {
    WidgetManifest result;
    result.minSize = min;
    result.maxSize = max;
    return result;
}

TEST(WidgetWindowGeometry, SizesEachSideWithinItsBoundsTheUpperWinning) {
    // Not constants of the geometry but bad input; a NaN in the content column also stands for a
    // page that has asked for nothing.
    constexpr double nan = NAN;
    constexpr double inf = HUGE_VAL;
    struct Case {
        const char* name;
        std::optional<WidgetSize> min, max;
        std::optional<Size> ceiling, proposed;
        Size content;
        Size result;
    };
    // Width and height are worked out separately. A side starts from its proposal, or from the
    // minimum (100 if unset) when the proposal is unusable; the page's size can raise it, and the
    // upper bound is applied last. With a minimum of 1000 x 100 and a ceiling of 800 x 600, the
    // width drops from 1000 to 800 and the height stays 100. Limits are themselves held to 1 to
    // 16384, so the smallest 64-bit maximum gives a side of 1.
    const Case cases[] = {
        {"nothing given", {}, {}, {}, {}, {nan, nan}, {100, 100}},
        {"a manifest minimum out of range", WidgetSize{0, 20000}, {}, {}, {}, {nan, nan}, {1, 16384}},
        {"the maximum caps a proposal", {}, WidgetSize{300, 300}, {}, Size{500, 200}, {nan, nan}, {300, 200}},
        {"a ceiling below the minimum wins",
         WidgetSize{1000, 100},
         {},
         Size{800, 600},
         {},
         {nan, nan},
         {800, 100}},
        {"a maximum below the minimum wins",
         WidgetSize{500, 500},
         WidgetSize{200, 800},
         {},
         {},
         {nan, nan},
         {200, 500}},
        {"each proposed side on its own", WidgetSize{120, 120}, {}, {}, Size{0, 250}, {nan, nan}, {120, 250}},
        {"proposals that are not numbers", {}, {}, {}, Size{nan, inf}, {nan, nan}, {100, 100}},
        {"negative proposals", {}, {}, {}, Size{-300, -inf}, {nan, nan}, {100, 100}},
        {"an infinite or absurd ceiling side is ignored",
         {},
         {},
         Size{inf, -5},
         Size{20000, 900},
         {nan, nan},
         {16384, 900}},
        {"the page enlarges within the upper bound",
         {},
         WidgetSize{1000, 1000},
         {},
         Size{300, 300},
         {400, nan},
         {400, 300}},
        {"never beyond it", {}, WidgetSize{1000, 1000}, {}, Size{300, 300}, {5000, inf}, {1000, 300}},
        {"nor below the manifest's minimum", WidgetSize{300, 300}, {}, {}, {}, {-40, 0}, {300, 300}},
        {"a huge maximum is held to 16384",
         {},
         WidgetSize{INT64_MAX, INT64_MIN},
         {},
         Size{1e9, 50},
         {nan, nan},
         {16384, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WidgetWindowGeometry::windowSize(manifest(c.min, c.max), c.ceiling, c.proposed, c.content),
                  c.result)
            << c.name;
}

TEST(WidgetScreenCeiling, TakesThePreferredScreenElseTheUnionOfUsableOnes) {
    const std::vector<Rect> sideBySide = {{0, 0, 1440, 900}, {1440, 0, 1440, 900}};
    // The two screens lie side by side, so the union is 1440 + 1440 wide and 900 high.
    EXPECT_EQ(WidgetScreenCeiling::size(std::nullopt, sideBySide), (Size{2880, 900}));
    EXPECT_EQ(WidgetScreenCeiling::size(Rect{0, 0, 0, 0}, sideBySide), (Size{2880, 900}));
    EXPECT_EQ(WidgetScreenCeiling::size(Rect{5, 5, 1024, 768}, sideBySide), (Size{1024, 768}));
    // One side that isn't finite makes a whole rectangle unusable. The preferred one is passed
    // over for its NaN width, and the second in the list is left out of the union, which would
    // otherwise be infinitely high.
    EXPECT_EQ(WidgetScreenCeiling::size(Rect{0, 0, NAN, 768}, {{0, 0, 10, 10}, {0, -990, 1, HUGE_VAL}}),
              (Size{10, 10}));
    // With no usable screen there is no ceiling, which differs from a ceiling of zero.
    EXPECT_EQ(WidgetScreenCeiling::size(std::nullopt, {{0, 0, 0, 10}, {0, 0, -1, 10}}), std::nullopt);
    EXPECT_EQ(WidgetScreenCeiling::size(std::nullopt, {}), std::nullopt);
}

TEST(WidgetWindowGeometry, IsResizableUnlessTheManifestSaysNo) {
    WidgetManifest window;
    // An unset resizable means yes; false has to be written out.
    EXPECT_EQ(WidgetWindowGeometry::resizableStyleMask(window), 8U);
    window.resizable = true;
    EXPECT_TRUE(WidgetWindowGeometry::isResizable(window));
    window.resizable = false;
    EXPECT_FALSE(WidgetWindowGeometry::isResizable(window));
    EXPECT_EQ(WidgetWindowGeometry::resizableStyleMask(window), 0U);
}

TEST(WidgetDocumentMinimum, KeepsThePagesMinimumUntilAnotherPageCommits) {
    WidgetDocumentMinimum minimum;
    // record() returns whether the size was taken. Both sides must be finite and above zero, and
    // one bad side rejects the pair.
    EXPECT_FALSE(minimum.record(0, 100));
    EXPECT_FALSE(minimum.record(HUGE_VAL, 100));
    EXPECT_FALSE(minimum.record(100, NAN));
    EXPECT_EQ(minimum, WidgetDocumentMinimum{});
    EXPECT_TRUE(minimum.record(320, 200));
    // A rejected size leaves the earlier one in place.
    EXPECT_FALSE(minimum.record(-1, 50));
    // A navigation that starts and then fails leaves the old page showing, so its minimum stays.
    // Only the commit brings in another page, and the old minimum would be wrong for it.
    minimum.handle(Navigation::provisionalStarted);
    minimum.handle(Navigation::provisionalFailed);
    EXPECT_EQ(minimum.size, (Size{320, 200}));
    minimum.handle(Navigation::committed);
    EXPECT_EQ(minimum.size, std::nullopt);
}

TEST(WidgetSliderBounds, FallsBackToUsableBoundsAndAStepWithinTheSpan) {
    using Range = WidgetSliderBounds::Range;
    struct Case {
        std::optional<double> min, max, step;
        Range range;
        double result;
    };
    // A missing or non-finite bound is placed 100 from the one that is usable, so a maximum of 7
    // gives -93 to 7, and with neither the range is 0 to 100. A maximum that isn't above the
    // minimum is replaced the same way: 10 and 5 become 10 to 110. An unusable step becomes 1, and
    // the step is then held to the span, so 2 to 2.5 with a step of -1 ends with 0.5.
    const Case cases[] = {
        {10, 5, {}, {10, 110}, 1},
        {{}, 50, {}, {-50, 50}, 1},
        {{}, {}, 0, {0, 100}, 1},
        {{}, {}, 500, {0, 100}, 100},
        {{}, {}, 0.25, {0, 100}, 0.25},
        {2, 3, {}, {2, 3}, 1},
        {2, 2.5, -1, {2, 2.5}, 0.5},
        {NAN, HUGE_VAL, NAN, {0, 100}, 1},
        {-HUGE_VAL, 7, HUGE_VAL, {-93, 7}, 1},
        {3, 3, 0.5, {3, 103}, 0.5},
    };
    for (const Case& c : cases) {
        const WidgetSliderBounds bounds(c.min, c.max, c.step);
        // The rows have no names, so the expected range is printed to identify a failing one.
        EXPECT_EQ(bounds.range, c.range) << c.range.lower << "..." << c.range.upper;
        EXPECT_EQ(bounds.step, c.result) << c.range.lower << "..." << c.range.upper;
    }
    WidgetSettingDefinition definition;
    definition.min = 1;
    definition.max = 4;
    definition.step = 0.5;
    // Building from a definition must give the same bounds as passing its three numbers.
    EXPECT_EQ(WidgetSliderBounds(definition), WidgetSliderBounds(1, 4, 0.5));
}

} // namespace
} // namespace lyrewave::test
