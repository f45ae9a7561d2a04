/*
 * Checks the pinned evening and the scripts that ScreenshotStatsPage supplies for a statistics
 * page, nearly all of it in a browser. PinnedClockInPage covers the script that stops the page's
 * Date, and StatsPageInPage the scripts that hover a day, check its callout and report readiness.
 * Order matters in both: clock scripts and stubs go in before the page loads, and a day has to be
 * hovered before its callout can be found.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotStatsPage.h"
#include "tests/support/Browser/BrowserPage.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace std::chrono_literals;

TEST(ScreenshotStatsPage, PinsTheEveningInTheCalendarsZone) {
    // Each instant is 20:30 on 26 September 2026 by the zone's own clock. Warsaw is on summer
    // time, two hours ahead, so it is 7200 s less than UTC. Auckland is 43200 s less, twelve
    // hours, because its summer time begins only the next morning.
    const std::pair<std::string_view, double> zones[] = {
        {"UTC", 1'790'454'600},
        {"Europe/Warsaw", 1'790'447'400},
        {"Asia/Kolkata", 1'790'434'800},
        {"Pacific/Auckland", 1'790'411'400},
    };
    for (const auto& [zone, seconds] : zones)
        EXPECT_EQ(ScreenshotStatsPage::pinnedDate(Calendar::inTimeZone(zone).value()),
                  Date::since1970(seconds))
            << zone;
}

/// Keeps the page's own clock within reach, then pins the page's `Date`.
class PinnedClockInPage : public BrowserTest {
protected:
    // RealDate has to be saved before the pinning script replaces Date, and both must be in place
    // before the load, since the page's inline script reads the time at once.
    void open(BrowserPage& into, Date pinned) {
        into.addInitScript("window.RealDate = Date;");
        into.addInitScript(ScreenshotStatsPage::pinnedDateScript(pinned));
        into.load("<!doctype html><script>window.atLoad = [Date.now(), new Date().getTime()];</script>");
    }
};

TEST_F(PinnedClockInPage, CurrentTimesStandStillWhileExplicitDatesAreUntouched) {
    const Date pinned = ScreenshotStatsPage::pinnedDate(Calendar::inTimeZone("Europe/Warsaw").value());
    const double milliseconds = 1'790'447'400'000;
    open(page(), pinned);
    EXPECT_EQ(page().evaluate("window.atLoad"), Json(Json::Array{milliseconds, milliseconds}))
        << "pinned before the page's own scripts";

    // The text depends on the browser's time zone, so it is taken from the real Date instead of
    // being written out. The instant is 18:30 UTC, which is still 26 September in zones less than
    // five and a half hours ahead.
    const std::string realText =
        *page().evaluate("new RealDate(1790447400000).toString()").value().getIf<std::string>();
    EXPECT_THAT(realText, testing::StartsWith("Sat Sep 26 2026"));
    // Date called without new ignores its arguments, so Date(0) also gives the pinned text.
    // Sharing the real prototype lets instanceof hold in both directions, and a subclass must
    // still produce its own instances, with the pinned time when it is given no arguments.
    const std::pair<std::string_view, Json> checks[] = {
        {"Date.now()", milliseconds},
        {"new Date().getTime()", milliseconds},
        {"Date()", realText},
        {"Date(0)", realText},
        {"new Date().toISOString()", "2026-09-26T18:30:00.000Z"},
        {"new Date(0).getTime()", 0.0},
        {"new Date(2020, 0, 2, 3, 4, 5).getTime() === new RealDate(2020, 0, 2, 3, 4, 5).getTime()", true},
        {"new Date('2020-01-01T00:00:00Z').getTime()", 1'577'836'800'000.0},
        {"Date.UTC === RealDate.UTC && Date.parse === RealDate.parse", true},
        {"Date.UTC(2026, 8, 26)", 1'790'380'800'000.0},
        {"new Date() instanceof Date && new Date() instanceof RealDate && new RealDate() instanceof Date",
         true},
        {"Object.getPrototypeOf(new Date(5)) === RealDate.prototype", true},
        {"(() => { class Later extends Date {} const later = new Later(); "
         "return later instanceof Later && later.getTime(); })()",
         milliseconds},
    };
    for (const auto& [expression, value] : checks)
        EXPECT_EQ(page().evaluate(expression), value) << expression;

    // Half a second of the page's time passes on its real clock and not on the pinned one.
    page().evaluate("window.start = RealDate.now(); "
                    "setTimeout(() => { window.later = [Date.now(), RealDate.now() - window.start]; }, 500)");
    // Twice the timer's delay, so that its callback has run and set window.later before it is
    // read.
    page().advance(1000ms);
    const auto later = page().evaluate("window.later");
    ASSERT_TRUE(later && later->getIf<Json::Array>()) << testing::PrintToString(later);
    EXPECT_EQ(later->getIf<Json::Array>()->at(0), Json(milliseconds));
    // Shows that time did pass on the real clock; otherwise a pinned time that stands still would
    // prove nothing.
    EXPECT_GE(*later->getIf<Json::Array>()->at(1).getIf<double>(), 500);
}

TEST_F(PinnedClockInPage, PinsMomentsBefore1970ToTheRoundedMillisecond) {
    // This is -1000.5 ms, and the half goes away from zero to -1001. Truncation, or JavaScript's
    // Math.round, would give -1000.
    open(page(), Date::since1970(-1.0005));
    EXPECT_EQ(page().evaluate("[Date.now(), new Date().getTime()]"), Json(Json::Array{-1001.0, -1001.0}));
}

/// A small stand-in for the "Activity" card: day cells, a callout and a status line, and a pointer
/// handler that hovers the cell under the point it is given and opens the callout for it.
constexpr std::string_view activityPage = R"(<!doctype html><html><head><style>
body { margin: 0; } .cell { position: absolute; width: 13px; height: 8px; background: #0091ff; }
</style></head><body>
<div id="widget" data-phase="ready" data-kind="grid">
  <div class="cell" data-key="2026-09-10" style="left: 20.25px; top: 60.5px"></div>
  <div class="cell" data-key="2026-09-11" style="left: 40.25px; top: 60.5px"></div>
  <div class="cell" data-key="a&quot;b/&lt;/script&gt;\" style="left: 60.25px; top: 60.5px"></div>
  <div class="day" data-key="2026-09-12" style="position: absolute; left: 80px; top: 60px; width: 13px; height: 8px"></div>
  <div class="cell" data-key="2026-09-11" style="left: 100px; top: 100px"></div>
  <div id="callout" hidden></div>
</div>
<script>
if (window.Lyrewave) {
  const recorded = window.Lyrewave._emit;
  window.Lyrewave._emit = function (name, detail) {
    recorded.apply(this, arguments);
    if (name !== 'pointermove') return;
    for (const cell of document.querySelectorAll('.cell.hovered')) cell.classList.remove('hovered');
    const under = document.elementFromPoint(detail.x, detail.y);
    const callout = document.getElementById('callout');
    callout.hidden = !(under && under.classList.contains('cell'));
    if (!callout.hidden) { under.classList.add('hovered'); callout.textContent = under.dataset.key; }
  };
}
</script></body></html>)";

class StatsPageInPage : public BrowserTest {
protected:
    // The stubs go in before the load because the page wraps window.Lyrewave._emit while loading.
    // The viewport has to contain the cells, since elementFromPoint finds nothing outside it.
    void open(BrowserPage& into, LyrewaveStub stub = LyrewaveStub::recording) {
        into.viewport(300, 200);
        into.installStubs(stub);
        into.load(activityPage);
    }

    // The form in which the recording stub keeps a pointer event; the count of 2 stands for the
    // name and the detail.
    static Json pointerMove(double x, double y) {
        return Json::Object{
            {"name", "pointermove"}, {"detail", Json::Object{{"x", x}, {"y", y}}}, {"argumentCount", 2.0}};
    }
};

TEST_F(StatsPageInPage, HoverEmitsTheCellsFractionalCentreAndOpensItsCallout) {
    open(page());
    const std::string key(ScreenshotStatsPage::hoverTarget.key);
    EXPECT_EQ(page().evaluate(ScreenshotStatsPage::calloutCheckScript(key)), Json(false))
        << "nothing hovered yet";
    EXPECT_EQ(page().evaluate(ScreenshotStatsPage::hoverScript(key)), Json(true));
    // The cell starts at 40.25, 60.5 and measures 13 by 8, so its centre is 40.25 + 6.5 = 46.75
    // and 60.5 + 4 = 64.5. The later cell with the same key would have given 106.5, 104.
    EXPECT_EQ(page().events(), Json(Json::Array{pointerMove(46.75, 64.5)})) << "the first cell of the key";
    EXPECT_EQ(page().evaluate("document.getElementById('callout').textContent"), Json(key));
    EXPECT_EQ(page().evaluate(ScreenshotStatsPage::calloutCheckScript(key)), Json(true));
    EXPECT_EQ(page().evaluate(ScreenshotStatsPage::calloutCheckScript("2026-09-10")), Json(false));

    // A key that needs escaping reaches its cell intact; the hovered day moves with it.
    EXPECT_EQ(page().evaluate(ScreenshotStatsPage::hoverScript("a\"b/</script>\\")), Json(true));
    // The page moves its hovered class to the new cell, so the callout no longer belongs to the
    // first key.
    EXPECT_EQ(page().evaluate(ScreenshotStatsPage::calloutCheckScript(key)), Json(false));
    EXPECT_EQ(page().evaluate(ScreenshotStatsPage::calloutCheckScript("a\"b/</script>\\")), Json(true));

    // Only elements of the class "cell" are days.
    EXPECT_EQ(page().evaluate(ScreenshotStatsPage::hoverScript("2026-09-12")), Json(false));
    EXPECT_EQ(page().evaluate(ScreenshotStatsPage::hoverScript("2026-09-30")), Json(false));
    // Still only two events: a key without a cell answers false and emits nothing.
    EXPECT_EQ(page().events(), Json(Json::Array{pointerMove(46.75, 64.5), pointerMove(66.75, 64.5)}));
}

TEST_F(StatsPageInPage, HoverWithoutThePageObjectAnswersFalseAndThrowsNothing) {
    open(page(), LyrewaveStub::none);
    EXPECT_EQ(page().evaluate(ScreenshotStatsPage::hoverScript(ScreenshotStatsPage::hoverTarget.key)),
              Json(false));
    EXPECT_EQ(page().events(), Json(Json::Array{}));
}

TEST_F(StatsPageInPage, CalloutShowsOnlyWhenVisibleAndTheFirstHoveredCellIsTheKeys) {
    open(page());
    const std::string key(ScreenshotStatsPage::hoverTarget.key);
    // Each change is made after a successful hover. Hiding the widget hides the callout inside it.
    // Marking the first cell, 2026-09-10, puts another hovered cell ahead of the right one. The
    // cell at index 3 passes because it carries the same key, so the check compares keys and not
    // elements.
    const std::pair<std::string_view, bool> cases[] = {
        {"", true},
        {"callout.remove();", false},
        {"callout.hidden = true;", false},
        {"callout.style.display = 'none';", false},
        {"widget.style.display = 'none';", false},
        {"widget.style.visibility = 'hidden';", false},
        {"hovered.classList.remove('hovered');", false},
        {"document.querySelector('.cell').classList.add('hovered');", false},
        {"hovered.classList.remove('hovered'); "
         "document.querySelectorAll('.cell')[3].classList.add('hovered');",
         true},
    };
    for (const auto& [change, shows] : cases) {
        // A page of its own for each case, because the changes remove or hide elements that the
        // next case needs.
        BrowserPage other(*HeadlessBrowser::shared());
        open(other);
        ASSERT_EQ(other.evaluate(ScreenshotStatsPage::hoverScript(key)), Json(true));
        other.evaluate("(() => { const callout = document.getElementById('callout'); "
                       "const hovered = document.querySelector('.cell.hovered'); " +
                       std::string(change) + " })()");
        EXPECT_EQ(other.evaluate(ScreenshotStatsPage::calloutCheckScript(key)), Json(shows)) << change;
    }
}

TEST_F(StatsPageInPage, OverridesGiveTheHoveredWidgetAFixedAccentThatPagesTakeAsItStands) {
    const auto& activity =
        ScreenshotStatsPage::settingsOverrides().at(std::string(ScreenshotStatsPage::hoverTarget.widget));
    page().load("<!doctype html><p id=accent>accent</p>");
    // CSS ignores a colour it cannot parse and would leave the text in its default colour, so this
    // also shows that the setting is a valid CSS colour, equal to #0091ff.
    EXPECT_EQ(page().callBody("accent.style.color = colour; return getComputedStyle(accent).color;",
                              {{"colour", activity.at("fixedColor")}}),
              Json("rgb(0, 145, 255)"));
}

TEST_F(StatsPageInPage, ReadyOnlyWhenTheCardIsReadyOfAKnownKindAndTheStatusLineIsGone) {
    open(page());
    // The status line is created for each case but counts only once a change attaches it, inside
    // the card or elsewhere in the body. With the card's visibility set to hidden, the status line
    // inherits that and no longer blocks, and the card itself need not be visible to be ready.
    const std::pair<std::string_view, bool> cases[] = {
        {"", true},
        {"card.dataset.kind = 'clock';", true},
        {"card.dataset.kind = 'chart';", true},
        {"card.append(status); status.hidden = true;", true},
        {"card.append(status); status.style.display = 'none';", true},
        {"card.append(status); card.style.visibility = 'hidden';", true},
        {"card.remove();", false},
        {"card.dataset.phase = 'loading';", false},
        {"delete card.dataset.phase;", false},
        {"card.dataset.kind = 'list';", false},
        {"delete card.dataset.kind;", false},
        {"card.append(status);", false},
        {"document.body.append(status);", false},
    };
    for (const auto& [change, ready] : cases) {
        // Replacing the whole body discards the previous case's card and status line, so one
        // loaded page serves all cases.
        page().evaluate("(() => { document.body.innerHTML = '<div id=\"widget\" data-phase=\"ready\" "
                        "data-kind=\"grid\">card</div>'; const card = document.getElementById('widget'); "
                        "const status = document.createElement('p'); status.id = 'status'; "
                        "status.textContent = 'Loading'; " +
                        std::string(change) + " })()");
        EXPECT_EQ(page().evaluate(ScreenshotStatsPage::readinessScript()), Json(ready)) << change;
    }
}

} // namespace
} // namespace lyrewave::test
