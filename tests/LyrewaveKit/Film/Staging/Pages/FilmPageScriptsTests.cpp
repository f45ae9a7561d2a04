/*
 * Runs the scripts made by FilmPageClock, FilmWidgetAnchors and FilmWidgetPage in a real browser
 * page and compares the JSON they return. A test loads a small HTML page, evaluates a script in it
 * and checks the answer. For readiness, cardPage() and generalPage() build a page that meets the
 * conditions, and a snippet of JavaScript then alters one detail, so a wrong answer points at a
 * single condition.
 */
#include "LyrewaveKit/Film/Staging/FilmPageClock.h"
#include "LyrewaveKit/Film/Staging/FilmWidgetAnchors.h"
#include "LyrewaveKit/Film/Staging/FilmWidgetPage.h"
#include "tests/support/Browser/BrowserPage.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

constexpr std::string_view onePixel =
    "data:image/"
    "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+A8AAQUBAScY42YAAAAASUVORK5CYII=";

// A missing value or one that is not a number throws, which ends the test with the value printed
// instead of comparing something meaningless.
double number(const std::optional<Json>& value) {
    const double* found = value ? value->getIf<double>() : nullptr;
    if (!found)
        throw std::runtime_error("not a number: " + testing::PrintToString(value));
    return *found;
}

class FilmPageScripts : public BrowserTest {
protected:
    // Only the boolean true passes. A truthy value such as 1 gives false, and the expectation
    // prints what came back, which the bare result would not show.
    bool evaluatesTrue(std::string_view script) {
        const auto value = page().evaluate(script);
        EXPECT_TRUE(value && value->getIf<bool>()) << testing::PrintToString(value);
        return value == Json(true);
    }
};

TEST_F(FilmPageScripts, TheShiftedClockMovesEveryCurrentTimeAndNothingElse) {
    constexpr double shift = -2 * 86400 - 0.0625;
    // The shift is in seconds: -172800.0625 s is -172800062.5 ms, written here rounded away from
    // zero as -172800063.
    constexpr double offset = -2 * 86400000 - 63;
    // The script has to be registered before the load, so that the page's own inline script, which
    // sets window.atLoad, already sees the shifted clock.
    page().addInitScript(*FilmPageClock::script(shift));
    page().load("<!doctype html><script>window.atLoad = Date.now() - (performance.timeOrigin + "
                "performance.now());</script>");

    // The real time comes from the performance clock, which the script leaves alone.
    const std::string real = "(performance.timeOrigin + performance.now())";
    // Date() gives whole seconds, so parsing its text loses up to 999 ms. The tolerance of 1500 ms
    // leaves room for that and for the time between the two clock readings.
    for (const std::string& current :
         std::vector<std::string>{"window.atLoad", "Date.now() - " + real, "new Date().getTime() - " + real,
                                  "Date.parse(Date()) - " + real, "new window.Date().valueOf() - " + real})
        EXPECT_NEAR(number(page().evaluate(current)), offset, 1500) << current;

    // Date parts given as arguments are local time, so local noon equals noon UTC plus the zone's
    // offset, which JavaScript gives in minutes. The shift must not enter into it.
    EXPECT_TRUE(evaluatesTrue(R"(new Date(2020, 0, 1, 12).getTime() === Date.UTC(2020, 0, 1, 12) +
                                    new Date(2020, 0, 1, 12).getTimezoneOffset() * 60000)"));
    EXPECT_EQ(page().evaluate("new Date(0).getTime()"), Json(0.0));
    EXPECT_EQ(page().evaluate("new Date('2026-09-26T20:30:00Z').getTime()"), Json(1790454600000.0));
    EXPECT_EQ(page().evaluate("Date.UTC(2026, 8, 26, 20, 30)"), Json(1790454600000.0));
    EXPECT_EQ(page().evaluate("Date.parse('2026-09-26T20:30:00Z')"), Json(1790454600000.0));
    EXPECT_TRUE(evaluatesTrue("new Date() instanceof Date && Date() !== '' && typeof Date() === 'string'"));
    EXPECT_TRUE(evaluatesTrue("Object.getPrototypeOf(new Date()) === Date.prototype"));

    // It runs on: a later reading is later, by the real clock's pace.
    EXPECT_TRUE(evaluatesTrue(R"(new Promise(resolve => {
        const start = Date.now(), realStart = performance.now();
        const tick = () => Date.now() - start >= 30 ? resolve(performance.now() - realStart >= 25) : setTimeout(tick, 5);
        tick();
    }))"));
}

TEST_F(FilmPageScripts, MeasuresTheFirstSelectorThatFindsAnElementWithASize) {
    page().load(R"(<!doctype html><style>body { margin: 0 } div { position: absolute }</style>
        <div class="empty" style="left: 5px; top: 5px; width: 0; height: 40px"></div>
        <div class="none" style="display: none; width: 10px; height: 10px"></div>
        <div class="cell" data-path="/a/b" style="left: 10px; top: 20.5px; width: 30px; height: 40px"></div>
        <div class="other" style="left: 100px; top: 100px; width: 7px; height: 8px"></div>)");
    const auto measured = [&](const std::vector<std::string>& selectors) {
        return page().evaluate(FilmWidgetAnchors::script(selectors));
    };
    const Json cell = Json::Array{10.0, 20.5, 30.0, 40.0};
    // The search goes on past a selector that matches nothing, an element of zero width and one
    // that is not displayed. It stops at .cell, so .other is not measured although it has a size
    // too.
    EXPECT_EQ(measured({".missing", ".empty", ".none", ".cell", ".other"}), cell);
    EXPECT_EQ(measured({R"([data-path="/a/b"])"}), cell);
    // The browser throws on a selector it cannot parse. The script has to catch that for each
    // selector, or one bad entry would hide the good ones after it.
    EXPECT_EQ(measured({"[[not a selector", ".other"}), (Json::Array{100.0, 100.0, 7.0, 8.0}));
    EXPECT_EQ(measured({".missing", ".empty", ".none"}), Json(nullptr));
    EXPECT_EQ(measured({}), Json(nullptr));

    // A band whose label is not drawn is found by its legend item.
    page().load(R"(<!doctype html><style>body { margin: 0 }</style>
        <span class="band-label" data-rank="1" style="display: none">Rock</span>
        <div class="legend-item" data-rank="1" style="margin-left: 4px; width: 50px; height: 12px"></div>)");
    EXPECT_EQ(measured(FilmWidgetAnchors::selectors(FilmAnchor::genreTrendsBand(1))),
              (Json::Array{4.0, 0.0, 50.0, 12.0}));
}

/// A page of a card widget, ready unless `change` undoes one of the conditions.
std::string cardPage(std::string_view change = "") {
    // The change runs in a script at the end of the page, when the elements it alters already
    // exist. It can use widget as a global name because browsers expose elements by their id.
    return R"(<!doctype html><div id="widget" data-phase="ready" data-kind="grid"></div>
        <p id="status" hidden>Loading</p><script>)" +
           std::string(change) + "</script>";
}

TEST_F(FilmPageScripts, ACardIsReadyOnlyInItsReadyPhaseWithAKnownKindAndNoStatus) {
    const std::string script = FilmWidgetPage::readinessScript("Activity", true);
    // Changes that must leave the card ready: other known kinds, and a status line that is
    // removed, hidden by its own style or inside a box that is not displayed. The snippets fetch
    // the status line by id because window.status is a built-in property that hides the element's
    // global name.
    for (const std::string change :
         {"", "document.getElementById('status').remove();", "widget.dataset.kind = 'clock';",
          "widget.dataset.kind = 'chart';",
          "const s = document.getElementById('status'); s.hidden = false; s.style.display = 'none';",
          "const s = document.getElementById('status'); s.hidden = false; s.style.visibility = 'hidden';",
          "const s = document.getElementById('status'); s.hidden = false;"
          "document.body.insertAdjacentHTML('beforeend', '<div id=box style=\\'display: none\\'></div>');"
          "box.append(s);"}) {
        page().load(cardPage(change));
        EXPECT_EQ(page().evaluate(script), Json(true)) << change;
    }
    for (const std::string change :
         {"widget.remove();", "widget.dataset.phase = 'loading';", "delete widget.dataset.phase;",
          "widget.dataset.kind = 'list';", "delete widget.dataset.kind;",
          "document.getElementById('status').hidden = false;"}) {
        page().load(cardPage(change));
        EXPECT_EQ(page().evaluate(script), Json(false)) << change;
    }
}

/// A page of the general kind with every condition of `bundle` met, unless `change` undoes one.
std::string generalPage(std::string_view change = "", bool withImage = true) {
    // Two images here can never load, one hidden with a broken source and one with no source. They
    // must not hold the page back, whereas the visible missing.png added in a test below must.
    return R"(<!doctype html><p id="status" hidden>Loading</p>
        <div id="feed"><div class="row">Song</div></div><div id="list"><div class="row">1</div></div>
        <span id="count">3</span><img src="broken.png" style="display: none"><img alt="no source">)" +
           (withImage ? "<img id='cover' src='" + std::string(onePixel) + "'>" : std::string()) +
           R"(<script>window.Lyrewave = { state: { track: { title: 'Song' } },
                                      getArtworkDataURL: () => 'data:image/jpeg;base64,AA==' };)" +
           std::string(change) + "</script>";
}

TEST_F(FilmPageScripts, AGeneralPageIsReadyOnlyWhenEveryConditionHolds) {
    const std::string scrobbles = FilmWidgetPage::readinessScript("Scrobbles", true);
    page().load(generalPage());
    EXPECT_EQ(page().evaluate(scrobbles), Json(true));

    // Each entry breaks one condition by itself. A status line at opacity 0 still counts as shown,
    // and getArtworkDataURL must be a function, not a string. The fonts need defineProperty
    // because document.fonts has no setter, so a plain assignment would change nothing.
    const std::string_view alone[] = {
        "Object.defineProperty(document, 'fonts', { value: { status: 'loading' } });",
        "delete window.Lyrewave;",
        "delete Lyrewave.state;",
        "Lyrewave.state = {};",
        "delete Lyrewave.getArtworkDataURL;",
        "Lyrewave.getArtworkDataURL = () => '';",
        "Lyrewave.getArtworkDataURL = 'data:image/jpeg;base64,AA==';",
        "document.body.insertAdjacentHTML('beforeend', '<img src=\"missing.png\">');",
        "document.getElementById('status').hidden = false;",
        "const s = document.getElementById('status'); s.hidden = false; s.style.opacity = '0';",
        "feed.replaceChildren();",
        "count.textContent = '0';",
        "count.remove();",
    };
    for (const std::string_view change : alone) {
        page().load(generalPage(change));
        EXPECT_EQ(page().evaluate(scrobbles), Json(false)) << change;
    }

    // While the document is still loading.
    page().load(generalPage("window.duringLoad = " + FilmWidgetPage::readinessScript("Scrobbles", true) + ";",
                            false));
    // The expression ran in an inline script, before parsing had finished. The same page answers
    // true once loaded, so only the loading state made the difference.
    EXPECT_EQ(page().evaluate("window.duringLoad"), Json(false));
    EXPECT_EQ(page().evaluate(scrobbles), Json(true));

    // Without the artwork flag, or without fonts to ask, those tests pass.
    page().load(generalPage("delete Lyrewave.getArtworkDataURL;"));
    EXPECT_EQ(page().evaluate(FilmWidgetPage::readinessScript("Scrobbles", false)), Json(true));
    page().load(generalPage("Object.defineProperty(document, 'fonts', { value: undefined });"));
    EXPECT_EQ(page().evaluate(scrobbles), Json(true));
}

TEST_F(FilmPageScripts, ChartsAndOtherWidgetsHaveTheirOwnExtraTests) {
    const std::string charts = FilmWidgetPage::readinessScript("Charts", false);
    const std::string vinyl = FilmWidgetPage::readinessScript("Vinyl", true);
    // This page fails the Scrobbles tests for the feed and the count, yet suits both widgets here.
    // Charts looks at the rows of the list and at the status line instead, and Vinyl ignores a
    // visible status line.
    page().load(generalPage("count.textContent = '0'; feed.replaceChildren();"));
    EXPECT_EQ(page().evaluate(charts), Json(true));
    EXPECT_EQ(page().evaluate(vinyl), Json(true));
    page().load(generalPage("list.replaceChildren();"));
    EXPECT_EQ(page().evaluate(charts), Json(false));
    page().load(generalPage("document.getElementById('status').hidden = false;"));
    EXPECT_EQ(page().evaluate(charts), Json(false));
    EXPECT_EQ(page().evaluate(vinyl), Json(true));
}

TEST_F(FilmPageScripts, HidesResizeGripsInTheHeadOrTheRootElement) {
    const std::string_view grips = R"(<!doctype html><div class="resize-grip">g</div>
        <div class="resize-handle" style="opacity: 0.5">h</div><div class="other">o</div>)";
    // Reads computed styles, so rules from an added style sheet count. The handle sets opacity 0.5
    // inline, which a style sheet can override only with an important rule.
    const std::string check = R"([...document.querySelectorAll('div')].map(element => {
        const style = getComputedStyle(element);
        return style.opacity + ' ' + style.visibility; }))";
    const Json hidden = Json::Array{"0 hidden", "0 hidden", "1 visible"};

    page().load(grips);
    page().evaluate(FilmWidgetPage::hideResizeGripScript());
    EXPECT_EQ(page().evaluate(check), hidden);
    EXPECT_EQ(
        page().evaluate("document.querySelector('style[data-film=\"hide-resize-grip\"]').parentNode.tagName"),
        Json("HEAD"));

    page().load(grips);
    // With the head gone, document.head is null and the script has to attach its style to the root
    // element instead.
    page().evaluate("document.head.remove()");
    page().evaluate(FilmWidgetPage::hideResizeGripScript());
    EXPECT_EQ(page().evaluate(check), hidden);
    EXPECT_EQ(
        page().evaluate("document.querySelector('style[data-film=\"hide-resize-grip\"]').parentNode.tagName"),
        Json("HTML"));
}

} // namespace
} // namespace lyrewave::test
