/*
 * Tests the native side of pointer handling without a browser, from hand-made JSON and plain
 * values. Measurements are validated as a whole, then answer whether a point is hit or hovered;
 * the region state decides which measurement may still be applied. Pointer capture tracks whether
 * pressed buttons belong to the page or to something outside it, and routing combines regions and
 * capture to let events through or keep them. The hover region maps page bounds, counted from the
 * top, onto a window whose y grows upward.
 */
#include "LyrewaveKit/Widget/Pointer/WidgetHitRegionState.h"
#include "LyrewaveKit/Widget/Pointer/WidgetHitRegions.h"
#include "LyrewaveKit/Widget/Pointer/WidgetHoverRegion.h"
#include "LyrewaveKit/Widget/Pointer/WidgetPointerCapture.h"
#include "LyrewaveKit/Widget/Pointer/WidgetPointerRouting.h"

#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave {
namespace {

Json rect(double x, double y, double width, double height) {
    return Json::Array{x, y, width, height};
}

// With no clips given the member is left out altogether, which is a different input from an empty
// list.
Json region(std::string_view shape, Json box, std::optional<Json::Array> clips = std::nullopt) {
    Json::Object members{{"shape", shape}, {"rect", std::move(box)}};
    if (clips)
        members.emplace("clips", std::move(*clips));
    return members;
}

// The default viewport matches the web view size used in the validation test, so a case fails for
// the part it varies.
Json measurement(Json::Array regions, Json viewport = Json::Array{300, 200}) {
    return Json::Object{{"viewport", std::move(viewport)}, {"regions", std::move(regions)}};
}

// Works on its own copy and replaces a member that exists, which lets a case overwrite "regions".
// The value must be an object, as the pointer from getIf is not checked.
Json with(Json value, std::string_view key, Json member) {
    value.getIf<Json::Object>()->insert_or_assign(std::string(key), std::move(member));
    return value;
}

TEST(WidgetHitRegions, AcceptsOnlyAWhollyValidMeasurement) {
    const Size webView{300, 200};
    const Json ok = region("rect", rect(0, 0, 300, 200));
    // The limit is 128 regions: a full list passes and one more is refused. Hover rectangles are
    // refused at 129 as well, and an ellipse may carry 32 clips but not 33.
    Json::Array full(128, ok);
    Json::Array tooMany(129, ok);
    // A viewport may differ slightly from the web view: 300.4 against 300 passes, 300.6 does not.
    // A rectangle must have a size and lie inside the viewport, so 250 + 50.5 fails, while an
    // ellipse may reach outside as long as its clips do not. Booleans do not count as numbers.
    // Hover rectangles may be absent or empty but not null, and 190 + 11 passes the bottom edge at
    // 200.
    const std::pair<Json, bool> cases[] = {
        {measurement({ok}), true},
        {measurement({ok}, Json::Array{300.4, 200}), true},
        {measurement({}, Json::Array{300.6, 200}), false},
        {measurement({}, Json::Array{300, true}), false},
        {measurement({}, Json::Array{300}), false},
        {measurement({}, Json::Array{0, 0}), false},
        {Json::Object{}, false},
        {Json(nullptr), false},
        {Json::Object{{"viewport", Json::Array{300, 200}}}, false},
        {measurement(full), true},
        {measurement(tooMany), false},
        {measurement({region("rect", rect(10, 10, 0, 5))}), false},
        {measurement({region("rect", rect(250, 0, 50.5, 10))}), false},
        {measurement({region("rect", rect(-1, 0, 10, 10))}), false},
        {measurement({region("rect", Json::Array{0, 0, 10})}), false},
        {measurement({region("rect", Json::Array{0, 0, 10, NAN})}), false},
        {measurement({region("rect", Json::Array{0, 0, true, 10})}), false},
        {measurement({region("circle", rect(0, 0, 10, 10))}), false},
        {measurement(Json::Array{Json(Json::Array{})}), false},
        {measurement({region("ellipse", rect(-20, -20, 400, 60), Json::Array{rect(0, 0, 300, 40)})}), true},
        {measurement({region("ellipse", rect(0, 0, 10, 10), Json::Array{rect(0, 0, 301, 10)})}), false},
        {measurement({region("ellipse", rect(0, 0, 10, 10), Json::Array(32, rect(0, 0, 10, 10)))}), true},
        {measurement({region("ellipse", rect(0, 0, 10, 10), Json::Array(33, rect(0, 0, 10, 10)))}), false},
        {measurement({region("ellipse", rect(0, 0, 10, 10), std::nullopt)}), true},
        {with(measurement({}), "hoverRects", Json::Array{}), true},
        {with(measurement({}), "hoverRects", nullptr), false},
        {with(measurement({}), "hoverRects", Json::Array(129, rect(0, 0, 1, 1))), false},
        {with(measurement({}), "hoverRects", Json::Array{rect(0, 190, 10, 11)}), false},
    };
    for (const auto& [value, valid] : cases)
        EXPECT_EQ(WidgetHitRegions::validated(value, webView).has_value(), valid)
            << testing::PrintToString(value);
    // A null list of regions is refused just like a missing one.
    EXPECT_EQ(WidgetHitRegions::validated(with(measurement({}), "regions", nullptr), webView), std::nullopt);
}

TEST(WidgetHitRegions, TestsPointsHalfOpenInsideEveryClipAndTheEllipse) {
    using Shape = WidgetHitRegions::Region::Shape;
    const WidgetHitRegions ellipse{.viewport = {300, 200},
                                   .regions = {{Shape::ellipse, {0, 0, 100, 50}, {}}}};
    // The centre is (50, 25) with radii 50 and 25. At (99, 25) the sum is 0.98² = 0.96, inside; at
    // (100, 25) it is exactly 1, which counts as outside; at (1, 1) it is about 1.88.
    const std::tuple<double, double, bool> ellipsePoints[] = {{50, 25, true},   {99, 25, true},
                                                              {1, 1, false},    {100, 25, false},
                                                              {NAN, 25, false}, {50, INFINITY, false}};
    for (const auto& [x, y, inside] : ellipsePoints)
        EXPECT_EQ(ellipse.contains(x, y), inside) << x << ", " << y;
    EXPECT_EQ(ellipse.hoverContains(50, 25), true) << "without hover rectangles the hit test counts";

    // The clip leaves the lower half of the ellipse, y 50 to 100. The hover list is present but
    // empty, which must not be treated like the absent one above.
    const WidgetHitRegions clipped{.viewport = {300, 200},
                                   .regions = {{Shape::rect, {10, 10, 20, 20}, {}},
                                               {Shape::ellipse, {100, 0, 100, 100}, {{100, 50, 100, 50}}}},
                                   .hoverRects = std::vector<Rect>{}};
    EXPECT_TRUE(clipped.contains(10, 10));
    EXPECT_FALSE(clipped.contains(30, 15)) << "the right edge is outside";
    EXPECT_FALSE(clipped.contains(15, 30)) << "the bottom edge is outside";
    EXPECT_FALSE(clipped.contains(150, 40)) << "in the ellipse, outside its clip";
    EXPECT_TRUE(clipped.contains(150, 60));
    // The point is inside the first rectangle, so falling back to the hit test would give true.
    EXPECT_FALSE(clipped.hoverContains(15, 15)) << "an empty hover list holds nothing";
}

// A measurement is answered later than it is begun, so beginMeasurement hands out a value that
// apply checks. An answer is taken if nothing newer has begun and the document is still the same.
TEST(WidgetHitRegionState, DropsAnswersThatANewerMeasurementOrDocumentOvertook) {
    const WidgetHitRegions some{.viewport = {10, 10}};
    WidgetHitRegionState state;
    const auto first = state.beginMeasurement();
    ASSERT_TRUE(first);
    // A new document makes the outstanding answer worthless, since its regions describe the old
    // layout.
    state.documentChanged();
    EXPECT_FALSE(state.apply(some, *first));
    EXPECT_EQ(state.regions, std::nullopt);

    // Beginning the third measurement overtakes the second, whose answer is refused although it
    // arrives first.
    const auto second = state.beginMeasurement();
    const auto third = state.beginMeasurement();
    EXPECT_FALSE(state.apply(some, *second));
    EXPECT_TRUE(state.apply(some, *third));
    EXPECT_EQ(state.regions, some);

    state.markProvisional();
    // While a new document is on its way, measuring would describe a page about to vanish, so none
    // may begin.
    EXPECT_EQ(state.beginMeasurement(), std::nullopt);
    EXPECT_EQ(state.regions, some) << "the old document's regions stay while a new one is on its way";
    const auto before = state.measurementGeneration;
    EXPECT_TRUE(state.clearProvisional());
    // The second call finds nothing to clear and leaves the generation alone, so the two calls
    // raise it by one in total.
    EXPECT_FALSE(state.clearProvisional());
    EXPECT_EQ(state.measurementGeneration, before + 1);
    // The raised generation makes the earlier value stale, even though it was accepted before and
    // this answer carries no regions.
    EXPECT_FALSE(state.apply(std::nullopt, *third));
    EXPECT_TRUE(state.beginMeasurement());
    EXPECT_EQ(state.regions, std::nullopt) << "no regions while a measurement is taken";
}

TEST(WidgetPointerCapture, APressThatThePageGotIsOwnedAndNeverExternal) {
    WidgetPointerCapture capture;
    // The arguments are the button, whether the page got the press, and a mask in which bit n
    // stands for button n.
    capture.pressBegan(0, true, 0b1);
    EXPECT_TRUE(capture.ownsPointer());
    EXPECT_FALSE(capture.hasExternalButtons());
    EXPECT_EQ(capture.ownedButtons(), std::set<int>{0});
    // The mask may lag behind the event that reports the press.
    capture.pressBegan(1, true, 0b1);
    EXPECT_EQ(capture.ownedButtons(), (std::set<int>{0, 1}));
    EXPECT_FALSE(capture.hasExternalButtons());

    capture.externalPressBegan(2, 0b011);
    EXPECT_EQ(capture.externalButtons(), std::set<int>{2});
    // Button 0 is released while bits 1 and 2 remain set, then button 1. The external button 2
    // outlives both, so ownership ends but the external press does not.
    capture.pressEnded(0, true, 0b110);
    capture.pressEnded(1, true, 0b100);
    EXPECT_FALSE(capture.ownsPointer());
    EXPECT_TRUE(capture.hasExternalButtons());
    // The mask still shows button 2 as down, yet the reported release wins.
    capture.pressEndedEverywhere(2, 0b100);
    EXPECT_FALSE(capture.hasExternalButtons());

    // A press that the page did not get counts as external, even though the mask is still empty.
    capture.pressBegan(3, false, 0);
    EXPECT_EQ(capture.externalButtons(), std::set<int>{3});
    capture.synchronize(0);
    EXPECT_FALSE(capture.hasExternalButtons()) << "a button no longer down is forgotten";

    const WidgetPointerCapture before = capture;
    // Button numbers outside the supported range, 40 and -1 here, must leave the state untouched.
    capture.pressBegan(40, true, 0);
    capture.pressBegan(-1, true, 0);
    EXPECT_EQ(capture, before);

    // A live resize owns the pointer without a press. When it ends with button 0 still down, that
    // button was not pressed on the page and so becomes external.
    capture.beginLiveResize();
    EXPECT_TRUE(capture.ownsPointer());
    capture.endLiveResize(0b1);
    EXPECT_FALSE(capture.ownsPointer());
    EXPECT_TRUE(capture.hasExternalButtons());
    capture.reset();
    EXPECT_EQ(capture, WidgetPointerCapture{});
}

TEST(WidgetPointerRouting, PassesThroughOnlyWhatThePageDoesNotHold) {
    using Shape = WidgetHitRegions::Region::Shape;
    const std::optional<WidgetHitRegions> button =
        WidgetHitRegions{.viewport = {300, 200}, .regions = {{Shape::rect, {10, 10, 20, 20}, {}}}};
    WidgetPointerCapture capture;
    // Captures the state by reference, so the presses below change the answers of both lambdas.
    const auto passesWith = [&](const std::optional<WidgetHitRegions>& regions, double x, double y,
                                bool usesRegions = true) {
        return WidgetPointerRouting::passesThrough(usesRegions, regions, x, y, capture.ownsPointer(),
                                                   capture.hasExternalButtons());
    };
    const auto passes = [&](double x, double y) { return passesWith(button, x, y); };
    EXPECT_FALSE(passes(15, 15));
    EXPECT_TRUE(passes(100, 100));
    EXPECT_FALSE(passesWith(button, 100, 100, false)) << "without regions mode the window takes everything";
    EXPECT_TRUE(passesWith(std::nullopt, 15, 15)) << "no measurement, no clicks";

    // A drag begun on the page reaches it everywhere until the release.
    capture.pressBegan(0, true, 0b1);
    // The same point passed through before the press; ownership outweighs the regions.
    EXPECT_FALSE(passes(100, 100));
    capture.pressEnded(0, true, 0);
    EXPECT_TRUE(passes(100, 100));

    // A drag begun on the desktop passes over the widget, regions and all.
    capture.externalPressBegan(0, 0b1);
    // The point is on the button, but an external press outweighs the regions as well.
    EXPECT_TRUE(passes(15, 15));
    EXPECT_TRUE(WidgetPointerRouting::eitherFlag(false, true));
    EXPECT_FALSE(WidgetPointerRouting::eitherFlag(false, false));
}

TEST(WidgetHoverRegion, IsTheContentWhereKnownAndTheWholeWindowOtherwise) {
    const Rect window{100, 500, 300, 200};
    // The y axis is flipped: 500 + 200 - 20 - 40 = 640 is the lower edge of the content on the
    // screen.
    EXPECT_EQ(WidgetHoverRegion::frame(Rect{10, 20, 50, 40}, window), (Rect{110, 640, 50, 40}));
    // The part inside the window is 20 by 20, since 300 - 280 and 200 - 180 remain, and it sits at
    // the window's bottom edge, y 500.
    EXPECT_EQ(WidgetHoverRegion::frame(Rect{280, 180, 50, 40}, window), (Rect{380, 500, 20, 20}));
    // Missing, empty, wholly outside and non-finite bounds fall back to the window, so the widget
    // can still be hovered.
    for (const std::optional<Rect>& bounds :
         {std::optional<Rect>{}, std::optional<Rect>{Rect{0, 0, 0, 10}},
          std::optional<Rect>{Rect{400, 0, 10, 10}}, std::optional<Rect>{Rect{NAN, 0, 10, 10}}})
        EXPECT_EQ(WidgetHoverRegion::frame(bounds, window), window);
    EXPECT_TRUE(WidgetHoverRegion::contains({110, 640}, Rect{10, 20, 50, 40}, window));
    // The content spans x 110 to 160, and the right edge is outside.
    EXPECT_FALSE(WidgetHoverRegion::contains({160, 650}, Rect{10, 20, 50, 40}, window));
}

} // namespace
} // namespace lyrewave
