/*
 * Runs the page scripts in a real browser and compares what they report with the layout and with
 * the native reading of it. A test loads a small body through the fixture, the injected script
 * measures the marked elements, and the resulting JSON passes through the native validation before
 * points are tested against it. Other tests watch the messages that the page posts after changes,
 * the bounds of its visible content and the delivery of pointer events. Page coordinates start at
 * the top left and y grows downward.
 */
#include "LyrewaveKit/Widget/Pointer/WidgetHitRegionCollector.h"
#include "LyrewaveKit/Widget/Pointer/WidgetHitRegions.h"
#include "LyrewaveKit/Widget/Pointer/WidgetPointerEvent.h"
#include "tests/support/Browser/BrowserPage.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using Shape = WidgetHitRegions::Region::Shape;

// Must equal the size that open gives the page, because validation compares the measured viewport
// with this one.
constexpr Size viewport{300, 200};

// Holds the shared steps of loading and measuring; a null target means the fixture's own page.
class HitRegionsInPage : public BrowserTest {
protected:
    void open(std::string_view body, BrowserPage* target = nullptr) {
        BrowserPage& into = target ? *target : page();
        into.viewport(300, 200);
        into.installStubs(LyrewaveStub::recording);
        into.addInitScript(WidgetHitRegions::measurementScript());
        into.load("<!doctype html><html><head><style>html { scrollbar-width: none; } "
                  "body { margin: 0; font: 16px/20px monospace; } "
                  ".at { position: absolute; }</style></head><body>" +
                  std::string(body) + "</body></html>");
    }

    // A result without a value becomes JSON null, which is also what the page answers when it
    // refuses to measure.
    Json measure(BrowserPage* target = nullptr) {
        return (target ? *target : page()).evaluate("__lyrewaveMeasureHitRegions()").value_or(nullptr);
    }

    // A refused measurement is reported here with its JSON but does not stop the test, so callers
    // assert the optional before they dereference it.
    std::optional<WidgetHitRegions> measured() {
        const Json measurement = measure();
        auto regions = WidgetHitRegions::validated(measurement, viewport);
        EXPECT_TRUE(regions) << testing::PrintToString(measurement);
        return regions;
    }

    /// Waits two frames in the page, so that a queued measurement has run.
    void frames() {
        // The inner callback is requested during the first frame and so runs in the next one,
        // which resolves the promise.
        page().evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))");
    }

    // Dereferences the array directly, so the posts must be a JSON array, even when nothing was
    // posted.
    std::size_t postCount() { return page().posts().getIf<Json::Array>()->size(); }
};

// Mixes regions that count with ones that must be skipped: hidden in four ways, or marked with an
// unknown shape or box. Both scrolled boxes start at y 10 and are scrolled by 30, so a child at
// top 10 ends up at 10 + 10 - 30 = -10, with its bottom at 30.
constexpr std::string_view scrolled = R"(
<div class="at" style="left: 10px; top: 10px; width: 100px; height: 60px; overflow: auto; scrollbar-width: none"
     id="first"><div style="height: 300px; position: relative">
  <div class="at" data-lw-hit-region="rect" style="left: 0; top: 10px; width: 80px; height: 40px"></div></div></div>
<div class="at" style="left: 150px; top: 10px; width: 100px; height: 60px; overflow: auto; scrollbar-width: none"
     id="second"><div style="height: 300px; position: relative">
  <div class="at" data-lw-hit-region="ellipse" style="left: 0; top: 10px; width: 80px; height: 40px"></div></div></div>
<script>first.scrollTop = 30; second.scrollTop = 30;</script>
<p class="at" data-lw-hit-region="text" style="left: 10px; top: 100px; width: 60px; margin: 0; overflow: hidden">aaaa bbbb</p>
<div hidden><span data-lw-hit-region="rect">hidden</span></div>
<div style="display: none"><span data-lw-hit-region="rect">not displayed</span></div>
<div style="visibility: hidden"><span data-lw-hit-region="rect">invisible</span></div>
<table style="visibility: collapse"><tr><td data-lw-hit-region="rect">collapsed</td></tr></table>
<div class="at" data-lw-hit-region="circle" style="left: 0; top: 0; width: 5px; height: 5px"></div>
<div class="at" data-lw-hover-region="content-box"
     style="left: 200px; top: 120px; width: 50px; height: 30px; padding: 5px; border: 2px solid">hover</div>
<div class="at" data-lw-hover-region="margin-box" style="left: 0; top: 180px; width: 10px; height: 10px"></div>)";

TEST_F(HitRegionsInPage, MeasuresRealLayoutsAsTheNativeSideReadsThem) {
    open(scrolled);
    const auto regions = measured();
    ASSERT_TRUE(regions);
    // One rectangle, one ellipse and two lines of text; the hidden elements and the circle add
    // nothing.
    ASSERT_EQ(regions->regions.size(), 4U);
    // Half scrolled out: only the visible half of the rectangle; the ellipse's whole box with its two clips.
    EXPECT_EQ(regions->regions[0], (WidgetHitRegions::Region{Shape::rect, {10, 10, 80, 20}, {}}));
    // An ellipse cut to its visible part would be a different ellipse, so the full box is kept and
    // the cuts travel as clips: the container leaves y 10 to 30, the viewport y 0 to 30.
    EXPECT_EQ(regions->regions[1],
              (WidgetHitRegions::Region{
                  Shape::ellipse, {150, -10, 80, 40}, {{150, 10, 80, 20}, {150, 0, 80, 30}}}));
    EXPECT_TRUE(regions->contains(190, 15));
    // The centre is (190, 10) with radii 40 and 20, so this point gives 0.95² + 0.9² = 1.71, more
    // than the 1 that bounds the ellipse.
    EXPECT_FALSE(regions->contains(152, 28)) << "inside both clips, outside the ellipse";
    EXPECT_FALSE(regions->contains(190, 5)) << "inside the ellipse, above its container";
    // Two lines of text, each its own rectangle.
    for (const auto& line : {regions->regions[2], regions->regions[3]}) {
        EXPECT_EQ(line.shape, Shape::rect);
        EXPECT_EQ(line.rect.x, 10);
        EXPECT_LE(line.rect.maxX(), 70);
    }
    EXPECT_EQ(regions->regions[2].rect.y, 100);
    EXPECT_EQ(regions->regions[3].rect.y, 120);
    // The content box starts inside border and padding: 200 + 2 + 5 = 207 and 120 + 2 + 5 = 127.
    // The element marked margin-box is left out.
    EXPECT_EQ(regions->hoverRects, (std::vector<Rect>{{207, 127, 50, 30}}));
    EXPECT_TRUE(regions->hoverContains(207, 127));
    // This point lies in the first hit region, so a fallback to the hit test would answer true.
    EXPECT_FALSE(regions->hoverContains(15, 15)) << "hover regions, once marked, replace the hit test";
}

TEST_F(HitRegionsInPage, ClipsOfAncestorsReachingPastTheViewportStayInsideIt) {
    // A clipping card larger than the viewport, with a round button partly outside it.
    open(R"(<div class="at" style="left: -50px; top: -40px; width: 500px; height: 400px; overflow: hidden">
              <div class="at" data-lw-hit-region="ellipse" style="left: 20px; top: 20px; width: 60px; height: 60px;
                   border-radius: 50%"></div>
              <div class="at" data-lw-hit-region="rect" style="left: 300px; top: 200px; width: 100px; height: 80px"></div>
            </div>)");
    const auto regions = measured();
    ASSERT_TRUE(regions);
    ASSERT_EQ(regions->regions.size(), 2U);
    EXPECT_EQ(regions->regions[0].rect, (Rect{-30, -20, 60, 60}));
    // The card itself reaches past the viewport, and validation refuses such a clip, so both clips
    // are cut to where the ellipse's box and the viewport overlap: x 0 to 30, y 0 to 40.
    EXPECT_EQ(regions->regions[0].clips, (std::vector<Rect>{{0, 0, 30, 40}, {0, 0, 30, 40}}));
    // The card's offset puts the box at 250, 160; of its 100 by 80 pixels, 50 by 40 fit into the
    // viewport.
    EXPECT_EQ(regions->regions[1].rect, (Rect{250, 160, 50, 40}));
    EXPECT_TRUE(regions->contains(5, 5));
    // The centre is (0, 10) with radius 30. The point is within both clips, but 29 to the right
    // and 29 down is about 41 away.
    EXPECT_FALSE(regions->contains(29, 39)) << "outside the round part";
}

TEST_F(HitRegionsInPage, TheNativeHitTestAgreesWithTheBrowsersOnAGrid) {
    // Scrolling by 25 moves the button up to y 24, while the second rectangle lands at 9 + 120 -
    // 25 = 104, below the box's bottom edge at 99, so neither side may report it as hit.
    open(
        R"(<div class="at" style="left: 7px; top: 9px; width: 120px; height: 90px; overflow: auto; scrollbar-width: none"
                 id="box"><div style="height: 400px; position: relative">
              <button class="at" data-lw-hit-region="rect" style="left: 10px; top: 40px; width: 70px; height: 50px;
                      border: 0; padding: 0">play</button>
              <div class="at" data-lw-hit-region="rect" style="left: 60px; top: 120px; width: 90px; height: 30px"></div>
            </div></div>
            <script>box.scrollTop = 25;</script>
            <p class="at" style="left: 150px; top: 20px; width: 110px; margin: 0; line-height: normal">
              <span data-lw-hit-region="text">Lyrewave now playing across lines</span></p>
            <div class="at" data-lw-hit-region="rect" style="left: 230px; top: 150px; width: 60px; height: 45px"></div>)");
    const auto regions = measured();
    ASSERT_TRUE(regions);
    // The local variable hides the fixture's method of the same name, hence the explicit this. The
    // script samples 100 by 67 points and uses closest, so a child of a marked element counts as a
    // hit.
    const Json page = this->page()
                          .evaluate(R"((() => {
        const hits = [];
        // Off the half pixel, where the browser rounds a point onto the next one.
        for (let y = 0.25; y < 200; y += 3) for (let x = 0.25; x < 300; x += 3) {
            const element = document.elementFromPoint(x, y);
            hits.push([x, y, !!(element && element.closest('[data-lw-hit-region]'))]);
        }
        return hits;
    })())")
                          .value();
    std::size_t hits = 0;
    for (const Json& point : *page.getIf<Json::Array>()) {
        const Json::Array& values = *point.getIf<Json::Array>();
        const double x = *values[0].getIf<double>(), y = *values[1].getIf<double>();
        const bool browser = *values[2].getIf<bool>();
        hits += browser ? 1 : 0;
        EXPECT_EQ(regions->contains(x, y), browser) << x << ", " << y;
    }
    // Guards against an empty agreement, in which both sides would report no hits at any point.
    EXPECT_GT(hits, 300U);
}

TEST_F(HitRegionsInPage, CountsAreLimitedOnBothLists) {
    // Lays out 20 boxes to a row, 15 pixels apart. Number 128 sits at left 120, top 90, so even
    // the largest set stays inside the viewport and the count alone can cause a refusal.
    const auto boxes = [](int count, std::string_view attribute) {
        std::string html;
        for (int index = 0; index < count; ++index)
            html += "<div class=\"at\" " + std::string(attribute) +
                    " style=\"left: " + std::to_string(index % 20 * 15) +
                    "px; top: " + std::to_string(index / 20 * 15) + "px; width: 10px; height: 10px\"></div>";
        return html;
    };
    open(boxes(128, "data-lw-hit-region=\"rect\""));
    const auto full = measured();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->regions.size(), 128U);
    open(boxes(129, "data-lw-hit-region=\"rect\""));
    // One box too many yields null for the whole measurement, not a list cut to 128.
    EXPECT_TRUE(measure().isNull());
    open(boxes(129, "data-lw-hover-region=\"margin-box\""));
    EXPECT_TRUE(measure().isNull());
}

TEST_F(HitRegionsInPage, PostsOnceAFrameAndOnlyWhenTheRegionsChange) {
    open(R"(<div id="button" class="at" data-lw-hit-region="rect" style="left: 10px; top: 10px; width: 40px;
                  height: 20px"></div>)");
    frames();
    // The first measurement is announced too, and the message names the change without carrying
    // the regions.
    EXPECT_EQ(page().posts(), Json(Json::Array{Json::Object{{"type", "hitRegionsChanged"}}}));
    page().evaluate(R"(for (let i = 1; i <= 20; i++) { button.style.left = (10 + i) + 'px';
                                                        document.body.append(document.createElement('i')); })");
    frames();
    EXPECT_EQ(postCount(), 2U) << "one post for a burst of mutations";
    // Both edits are mutations, but the button keeps its place and size, so no post may follow.
    page().evaluate("button.setAttribute('data-note', 'moves nothing'); button.textContent = '';");
    frames();
    EXPECT_EQ(postCount(), 2U);
    // The button stays at x 30 to 70, well inside the narrower viewport, so the new viewport size
    // by itself has to count as a change.
    page().viewport(280, 200);
    frames();
    EXPECT_EQ(postCount(), 3U);
}

TEST_F(HitRegionsInPage, ContentBoundsAreTheUnionOfTheVisibleChildren) {
    // The first two boxes span x 10 to 150 and y 5 to 60. The others would stretch the union to 0,
    // 0 if hiding, zero opacity or zero width were ignored.
    open(R"(<div class="at" style="left: 10px; top: 20px; width: 30px; height: 40px"></div>
            <div class="at" style="left: 100px; top: 5px; width: 50px; height: 10px"></div>
            <div class="at" style="left: 0; top: 0; width: 290px; height: 190px; display: none"></div>
            <div class="at" style="left: 0; top: 0; width: 290px; height: 190px; visibility: hidden"></div>
            <div class="at" style="left: 0; top: 0; width: 290px; height: 190px; opacity: 0"></div>
            <div class="at" style="left: 0; top: 0; width: 0; height: 190px"></div>)");
    const Json bounds = page().evaluate(WidgetHitRegionCollector::script()).value();
    EXPECT_EQ(WidgetHitRegionCollector::contentBounds(bounds), (Rect{10, 5, 140, 55}));
    // This page gets no stubs and no init script, so the collector's script has to work without
    // them.
    BrowserPage empty(*HeadlessBrowser::shared());
    empty.load("<!doctype html><html><body></body></html>");
    EXPECT_TRUE(empty.evaluate(WidgetHitRegionCollector::script())->isNull());
    EXPECT_EQ(WidgetHitRegionCollector::contentBounds(nullptr), std::nullopt);
    EXPECT_EQ(WidgetHitRegionCollector::contentBounds(Json::Array{1, 2, 3, NAN}), std::nullopt);
    EXPECT_EQ(WidgetHitRegionCollector::contentBounds(Json::Array{1, 2, 3}), std::nullopt);
}

TEST_F(HitRegionsInPage, PointerEventsReachEmitAndNeedNoNamespace) {
    open("<p>pointer</p>");
    page().evaluate(WidgetPointerEvent{WidgetPointerEventCase::Move{{-3, 7}}}.script());
    page().evaluate(WidgetPointerEvent{WidgetPointerEventCase::Leave{}}.script());
    // A move arrives with a detail object, and coordinates left of the page keep their sign. A
    // leave passes its name alone, hence one argument and no detail.
    EXPECT_EQ(page().events(),
              Json(Json::Array{Json::Object{{"name", "pointermove"},
                                            {"detail", Json::Object{{"x", -3.0}, {"y", 7.0}}},
                                            {"argumentCount", 2.0}},
                               Json::Object{{"name", "pointerleave"}, {"argumentCount", 1.0}}}));
    // Without the namespace both scripts must do nothing, as can happen when an event comes before
    // a page has set it up.
    BrowserPage bare(*HeadlessBrowser::shared());
    bare.installStubs(LyrewaveStub::none);
    bare.load("<!doctype html><p>no namespace</p>");
    bare.evaluate(WidgetPointerEvent{WidgetPointerEventCase::Move{{1, 2}}}.script());
    bare.evaluate(WidgetPointerEvent{WidgetPointerEventCase::Leave{}}.script());
    EXPECT_EQ(bare.events(), Json(Json::Array{}));
}

} // namespace
} // namespace lyrewave::test
