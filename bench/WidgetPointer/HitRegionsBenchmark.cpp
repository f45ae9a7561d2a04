// What measuring a page's hit regions costs in the frame that the page's watcher measures in: a page of
// 100 regions (rectangles in scrolled containers, ellipses with clips, text over two lines) in headless
// Chromium, measured and turned into the watcher's JSON text 500 times, timed in the page with
// performance.now; then the native validation of one such measurement.
//
//     bench-hit-regions

#include "LyrewaveKit/Widget/Page/PageValue.h"
#include "LyrewaveKit/Widget/Pointer/WidgetHitRegions.h"
#include "tests/support/Browser/HeadlessBrowser.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace lyrewave;
using test::HeadlessBrowser;

// Lays the page out to fit the 480 by 360 viewport set in main: the containers stand in five
// columns 95 px apart and four rows 75 px apart, and the paragraphs start at 310 px, below the
// last row, which ends at 225 + 70 = 295 px.
std::string page() {
    std::string html =
        "<!doctype html><html><head><style>body { margin: 0; font: 13px sans-serif; } "
        ".scroller { position: absolute; width: 90px; height: 70px; overflow: auto; } "
        ".scroller > div { height: 300px; position: relative; } "
        "i { position: absolute; display: block; width: 30px; height: 20px; } "
        "p { position: absolute; width: 50px; margin: 0; overflow: hidden; }</style></head><body>";
    // 20 containers of 4 regions each, half of them ellipses, and 10 paragraphs of two lines.
    for (int container = 0; container < 20; ++container) {
        // Container 7, for instance, is in column 7 % 5 = 2 and row 7 / 5 = 1, so it gets left 190
        // px and top 75 px.
        html += fmt::format("<div class=\"scroller\" style=\"left: {}px; top: {}px\"><div>",
                            container % 5 * 95, container / 5 * 75);
        // Index 3 is an ellipse at left 40 px and top 1 * 45 + 10 = 55 px. The upper pair sits at
        // top 10 px, so that the later scroll of 25 px leaves only its lowest 5 px inside the
        // container, while the lower pair stays wholly visible at 30 px.
        for (int index = 0; index < 4; ++index)
            html += fmt::format("<i data-lw-hit-region=\"{}\" style=\"left: {}px; top: {}px\"></i>",
                                index % 2 ? "ellipse" : "rect", index % 2 * 40, index / 2 * 45 + 10);
        html += "</div></div>";
    }
    for (int index = 0; index < 10; ++index)
        html += fmt::format("<p data-lw-hit-region=\"text\" style=\"left: {}px; top: {}px\">two lines</p>",
                            index * 48, 310);
    // The script stands at the end of the body, since it can only scroll containers that are
    // already parsed. The 300 px of content in a box 70 px high is what gives them room to scroll.
    html += "<script>for (const s of document.querySelectorAll('.scroller')) s.scrollTop = 25;</script>";
    return html + "</body></html>";
}

// A figure that is missing or not a number becomes NaN, so it can't pass for a measured time of 0.
double number(const Json& figures, std::string_view key) {
    return PageValue::number(figures.find(key)).value_or(NAN);
}

} // namespace

int main() {
    // Checked before the scratch folder is made, so this exit has nothing to clean up.
    if (!std::filesystem::exists(HeadlessBrowser::program())) {
        std::fputs("bench-hit-regions: headless Chromium is not installed\n", stderr);
        return 1;
    }
    // mkdtemp writes the unique name over the six X in place, so this has to be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/bench-hit-regions-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    const Path scratch = folder;
    // The temporary stream closes at the end of this statement, so the page is completely on disk
    // before the browser is told to load it.
    std::ofstream(scratch / "page.html") << page();
    {
        // The block ends the browser's lifetime before the scratch folder is removed, because its
        // profile lies in that folder.
        HeadlessBrowser browser(scratch / "profile");
        const Json target = browser.command("Target.createTarget", {{"url", "about:blank"}});
        const std::string id = *target.find("targetId")->getIf<std::string>();
        // With flatten, commands for the page travel over the browser's own connection and are
        // told apart by the session id, which is why the calls for the page below pass it.
        const Json attached = browser.command("Target.attachToTarget", {{"targetId", id}, {"flatten", true}});
        const std::string session = *attached.find("sessionId")->getIf<std::string>();
        browser.command("Page.enable", {}, session);
        // The same 480 by 360 is given to the native validation further down; change both
        // together.
        browser.command("Emulation.setDeviceMetricsOverride",
                        {{"width", 480}, {"height", 360}, {"deviceScaleFactor", 1}, {"mobile", false}},
                        session);
        // Such a script runs only in documents created after this call, so it has to come before
        // the navigation. It brings the function that the timed expression calls.
        browser.command("Page.addScriptToEvaluateOnNewDocument",
                        {{"source", std::string(WidgetHitRegions::measurementScript())}}, session);
        browser.command("Page.navigate", {{"url", "file://" + (scratch / "page.html").string()}}, session);
        // The load event comes after the page's inline script has run, so the containers are
        // already scrolled when the timing starts.
        browser.waitForEvent("Page.loadEventFired", session);

        // Both timings include JSON.stringify. Before the second one the padding always flips,
        // from 0 to 1 px in run 0 and from 1 to 0 px in run 1, so a layout is still due when its
        // clock starts. Of the 500 sorted times the median is the one at index 250 and the 95th
        // percentile the one at index 475.
        const Json result = browser.command("Runtime.evaluate",
                                            {{"expression", R"((() => {
                const runs = 500, times = [], withLayout = [];
                let regions = 0;
                for (let run = 0; run < runs; run++) {
                    // A mutation's worth of change, laid out as the frame would lay it out anyway, then
                    // once more with the layout inside the measurement.
                    document.body.style.paddingTop = (run % 2) + 'px';
                    document.body.offsetHeight;
                    let start = performance.now();
                    const measurement = __lyrewaveMeasureHitRegions();
                    JSON.stringify(measurement);
                    times.push(performance.now() - start);
                    document.body.style.paddingTop = ((run + 1) % 2) + 'px';
                    start = performance.now();
                    JSON.stringify(__lyrewaveMeasureHitRegions());
                    withLayout.push(performance.now() - start);
                    regions = measurement.regions.length;
                }
                const median = list => list.sort((a, b) => a - b)[runs >> 1];
                const p95 = list => list.sort((a, b) => a - b)[Math.floor(runs * 0.95)];
                return JSON.stringify({regions, median: median(times), p95: p95(times),
                                       layoutMedian: median(withLayout), layoutP95: p95(withLayout),
                                       measurement: __lyrewaveMeasureHitRegions()});
            })())"},
                                             {"returnByValue", true}},
                                            session);
        // The expression returns its figures as one JSON string, so the value has to be parsed a
        // second time. The reference points into result, which must stay alive until then.
        const std::string& text = *result.find("result")->find("value")->getIf<std::string>();
        const Json figures = Json::parse(asBytes(text));
        std::printf("measuring %lld regions in Chromium: median %.3f ms, 95th percentile %.3f ms a frame\n",
                    static_cast<long long>(number(figures, "regions")), number(figures, "median"),
                    number(figures, "p95"));
        std::printf(
            "the same with the layout of a style change inside it: median %.3f ms, 95th percentile %.3f ms\n",
            number(figures, "layoutMedian"), number(figures, "layoutP95"));

        const Json& measurement = *figures.find("measurement");
        constexpr int rounds = 1000;
        const auto start = std::chrono::steady_clock::now();
        std::size_t valid = 0;
        // Counting the accepted rounds uses every result and shows in the output whether the time
        // belongs to accepted or rejected measurements.
        for (int round = 0; round < rounds; ++round)
            valid += WidgetHitRegions::validated(measurement, {480, 360}).has_value() ? 1 : 0;
        // Total microseconds over all rounds; 250,000 µs in total would print as 250.0 µs for one
        // validation.
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("validating it natively: %.1f µs (%zu of %d valid)\n", elapsed.count() / rounds, valid,
                    rounds);
        browser.command("Target.closeTarget", {{"targetId", id}});
    }
    std::filesystem::remove_all(scratch);
}
