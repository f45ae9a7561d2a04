/*
 * Tests the style and scripts that cut a widget card into a shape with smooth corners and switch
 * its shadow. The plain tests read the generated text: which manifests get a script, which radius
 * applies, and that numbers keep a decimal point in any locale. The page tests inject the same
 * text into a browser and judge the result by hit tests, computed styles and element positions.
 * The injection script comes first; the radius and shadow scripts then change a page that already
 * has the style.
 */
#include "LyrewaveKit/Widget/CardShape/WidgetCardShape.h"
#include "tests/support/Browser/BrowserPage.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <clocale>

namespace lyrewave::test {
namespace {

using testing::HasSubstr;

// A manifest without this flag gets no injection script at all. The artwork permission decides
// whether reduced corners can apply.
WidgetManifest card(std::vector<WidgetPermission> permissions = {}) {
    WidgetManifest manifest;
    manifest.card = true;
    manifest.permissions = std::move(permissions);
    return manifest;
}

// The arguments after the manifest are the shadow and the reduced corners. 6 px needs both the
// artwork permission and the second flag; any other card stays at 27 px.
TEST(WidgetCardShape, BuildsTheStyleAndScriptsForCardsOnly) {
    EXPECT_EQ(WidgetCardShape::injectionScript(WidgetManifest{}, true, true), std::nullopt);
    const std::string style = WidgetCardShape::style(27);
    EXPECT_TRUE(style.starts_with(":root { --lw-card-radius: 27px; }")) << style;
    EXPECT_THAT(style, HasSubstr("curve to calc(0.074911 * var(--lw-card-radius)) calc(0.631494 * "
                                 "var(--lw-card-radius)) with 0 calc(1.08849 * var(--lw-card-radius)) / 0 "
                                 "calc(0.868407 * var(--lw-card-radius))"));
    EXPECT_THAT(style, HasSubstr("shape(from 0 calc(1.52866 * var(--lw-card-radius)),\n    curve to"));
    EXPECT_THAT(style, HasSubstr(",\n    line to calc(100% - 1.52866 * var(--lw-card-radius)) 0,\n"));
    EXPECT_THAT(style, HasSubstr(",\n    close); }"));
    EXPECT_THAT(WidgetCardShape::style(3.5), HasSubstr("--lw-card-radius: 3.5px;"));
    // Reduced corners are for artwork cards only; the radius script follows its argument alone.
    EXPECT_THAT(*WidgetCardShape::injectionScript(card(), false, true), HasSubstr("--lw-card-radius: 27px;"));
    EXPECT_THAT(*WidgetCardShape::injectionScript(card({WidgetPermission::artwork}), false, true),
                HasSubstr("--lw-card-radius: 6px;"));
    EXPECT_THAT(*WidgetCardShape::injectionScript(card({WidgetPermission::artwork}), false, false),
                HasSubstr("--lw-card-radius: 27px;"));
    EXPECT_THAT(WidgetCardShape::radiusScript(true), HasSubstr(R"("6px")"));
    // Each corner takes 1.52866 times the radius along an edge. Two corners at 27 px need 2 *
    // 1.52866 * 27 = 82.54764 px, and on a shorter side their curves would overlap.
    EXPECT_NEAR(WidgetCardShape::minimumSide, 82.54764, 1e-9);

    bool asked = false;
    // The callback would return true, so the false comes from the first argument alone, and asked
    // shows that the callback did not run. With false as first argument the callback decides.
    EXPECT_FALSE(WidgetCardShape::gate(true, [&] { return asked = true; }));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(WidgetCardShape::gate(false, [] { return true; }));
}

// German writes 3,5 for 3.5, and a comma inside a CSS length makes the declaration invalid. Both
// reference texts are made before the locale changes.
TEST(WidgetCardShape, WritesTheSameTextInALocaleWithADecimalComma) {
    const std::string style = WidgetCardShape::style(3.5);
    const std::string script = *WidgetCardShape::injectionScript(card(), true, false);
    const Path locales = scratchFolder() / "locales";
    std::filesystem::create_directories(locales);
    // Builds the locale in the scratch folder, so the test does not depend on the locales
    // installed on the machine. LOCPATH then points the C library to that folder.
    ChildProcess make({"localedef", "-i", "de_DE", "-f", "UTF-8", (locales / "de_DE.UTF-8").string()});
    ASSERT_EQ(make.wait(), 0) << make.errors();
    ::setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    EXPECT_EQ(WidgetCardShape::style(3.5), style);
    EXPECT_EQ(*WidgetCardShape::injectionScript(card(), true, false), script);
    // The locale belongs to the whole process, so it is set back for the tests that run after this
    // one. The checks above are EXPECTs, which let execution reach this line even when they fail.
    std::setlocale(LC_ALL, "C");
}

class WidgetCardShapeInPage : public BrowserTest {
protected:
    // The card covers x from 10 to 210 and y from 10 to 130, and both sides exceed the minimum
    // side at 27 px. Its inline 40 px radius is there to be overridden.
    void open() {
        page().viewport(300, 200);
        page().load(R"(<!doctype html><html><head><title>card</title></head><body style="margin: 0">
            <div id="holder" style="position: absolute; left: 10px; top: 10px">
              <div id="card" class="lw-card" style="width: 200px; height: 120px; background: teal; border-radius: 40px">
                <span id="badge" style="position: fixed; left: 3px; top: 4px; width: 5px; height: 5px"></span>
              </div></div></body></html>)");
    }

    // elementFromPoint leaves out what clip-path cuts away, so a cut corner reports the element
    // behind the card. It gives null outside the viewport, which ?. turns into a plain false.
    bool hitsCard(double x, double y) {
        return page().evaluate("document.elementFromPoint(" + std::to_string(x) + ", " + std::to_string(y) +
                               ")?.id === 'card'") == Json(true);
    }

    // The root's filter is at index 0 and that of the card's parent at index 1.
    Json filters() {
        return page()
            .evaluate("[getComputedStyle(document.documentElement).filter, getComputedStyle(holder).filter]")
            .value();
    }
};

TEST_F(WidgetCardShapeInPage, CutsTheCornersWithAShapeThatTheRadiusScriptNarrows) {
    open();
    page().evaluate(*WidgetCardShape::injectionScript(card(), false, false));
    EXPECT_THAT(*page().evaluate("getComputedStyle(card).clipPath")->getIf<std::string>(),
                testing::StartsWith("shape("));
    // An inline style normally beats a style sheet, so 0px shows that the injected rule overrides
    // the 40 px on the card.
    EXPECT_EQ(page().evaluate("getComputedStyle(card).borderTopLeftRadius"), Json("0px"));
    EXPECT_EQ(page().evaluate("document.head.lastElementChild.id"), Json("lyrewave-card-shape"));
    // 2.5 px into the top-left corner: outside the curve at 27 px, inside at 6 px.
    EXPECT_FALSE(hitsCard(12.5, 12.5));
    // 9 px in from both edges, which is inside the curve even at 27 px. The badge ends at x = 18,
    // so it does not cover this point.
    EXPECT_TRUE(hitsCard(19, 19));
    EXPECT_TRUE(hitsCard(110, 10.5)) << "the straight edge";
    EXPECT_FALSE(hitsCard(208, 128)) << "the bottom-right corner";
    page().evaluate(WidgetCardShape::radiusScript(true));
    EXPECT_TRUE(hitsCard(12.5, 12.5));
    page().evaluate(WidgetCardShape::radiusScript(false));
    EXPECT_FALSE(hitsCard(12.5, 12.5));

    // Installed twice, the later sheet wins where they differ.
    page().evaluate("document.documentElement.style.removeProperty('--lw-card-radius')");
    // A radius set inline on the root would outrank the :root rule of both sheets, which is why
    // the property is removed first. Without it the second sheet's 6 px applies and the corner
    // point is on the card again.
    page().evaluate(*WidgetCardShape::injectionScript(card({WidgetPermission::artwork}), false, true));
    EXPECT_EQ(page().evaluate("document.querySelectorAll('#lyrewave-card-shape').length"), Json(2.0));
    EXPECT_TRUE(hitsCard(12.5, 12.5));
}

// A filter makes an element the containing block of its fixed descendants. If the parent's filter
// were none without the shadow, switching the shadow would move the badge, so both states need a
// filter.
TEST_F(WidgetCardShapeInPage, TheShadowSwitchesBothFiltersAndMovesNoFixedChild) {
    open();
    page().evaluate(*WidgetCardShape::injectionScript(card(), false, false));
    const Json neutral = filters();
    const Json badge = page().evaluate("JSON.stringify(badge.getBoundingClientRect())").value();
    EXPECT_NE(*neutral.getIf<Json::Array>()->at(0).getIf<std::string>(), "none");
    EXPECT_NE(*neutral.getIf<Json::Array>()->at(1).getIf<std::string>(), "none");

    page().evaluate(WidgetCardShape::shadowScript(true));
    const Json shadow = filters();
    EXPECT_THAT(*shadow.getIf<Json::Array>()->at(0).getIf<std::string>(), HasSubstr("3.5px"));
    EXPECT_THAT(*shadow.getIf<Json::Array>()->at(1).getIf<std::string>(), HasSubstr("0.14"));
    EXPECT_EQ(page().evaluate("JSON.stringify(badge.getBoundingClientRect())"), badge);
    // The badge's left of 3 px counts from the holder at 10 px, which gives 13; counted from the
    // viewport it would be 3.
    EXPECT_EQ(page().evaluate("badge.getBoundingClientRect().left"), Json(13.0))
        << "the card's parent, always filtered, is the fixed child's containing block";

    page().evaluate(WidgetCardShape::shadowScript(false));
    EXPECT_EQ(filters(), neutral);
    EXPECT_EQ(page().evaluate("JSON.stringify(badge.getBoundingClientRect())"), badge);
}

// The style goes to the end of the root element instead, and it still cuts the corner. The shadow
// flag is on here, so the root also carries the shadow class.
TEST_F(WidgetCardShapeInPage, GoesIntoTheRootWhenTheDocumentHasNoHead) {
    open();
    page().evaluate("document.head.remove()");
    page().evaluate(*WidgetCardShape::injectionScript(card(), true, false));
    EXPECT_EQ(page().evaluate("document.documentElement.lastElementChild.id"), Json("lyrewave-card-shape"));
    EXPECT_EQ(page().evaluate("document.documentElement.classList.contains('lw-card-shadow')"), Json(true));
    EXPECT_FALSE(hitsCard(12.5, 12.5));

    // An SVG document has no head to begin with. The replacing script ends in null so that it does
    // not yield the replaced element as its result.
    BrowserPage svg(*HeadlessBrowser::shared());
    svg.evaluate("document.replaceChild(document.createElementNS('http://www.w3.org/2000/svg', 'svg'), "
                 "document.documentElement); null");
    svg.evaluate(*WidgetCardShape::injectionScript(card(), false, false));
    EXPECT_EQ(svg.evaluate("document.documentElement.firstElementChild.id"), Json("lyrewave-card-shape"));
}

} // namespace
} // namespace lyrewave::test
