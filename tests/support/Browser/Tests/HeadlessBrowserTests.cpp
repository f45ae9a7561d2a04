/*
 * Exercises the headless browser through real pages: how script values turn into `Json`, how
 * errors in a page surface, what is in place before a document's own scripts run, and how virtual
 * time drives timers. Most tests work on the fixture's `page()`. The last one starts a browser of
 * its own, because it kills it.
 */
#include "tests/support/Browser/BrowserPage.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <cmath>
#include <csignal>

namespace lyrewave::test {
namespace {

using namespace std::chrono_literals;

class HeadlessBrowserTest : public BrowserTest {};

TEST_F(HeadlessBrowserTest, EvaluatesAScriptAndReadsItsAnswerBack) {
    EXPECT_EQ(page().evaluate("6 * 7"), Json(42.0));
    // The promise is awaited, and its text has to come back as UTF-8 intact: the note lies beyond
    // U+FFFF and so takes two units in a JavaScript string.
    EXPECT_EQ(page().evaluate("Promise.resolve('é' + '\\u2028' + '🎵')"), Json("é\u2028🎵"));
    // `undefined` depends on its place: as the whole result it gives no value, as a property it
    // leaves the key out, and in a list it becomes null to keep the positions, as checked below.
    EXPECT_EQ(page().evaluate("undefined"), std::nullopt);
    const Json value = page()
                           .evaluate(R"(({
        text: "a/b", truth: true, one: 1, nothing: null, missing: undefined, list: [1, undefined, "x"],
        date: new Date(Date.UTC(2026, 2, 5, 14, 7)), invalid: new Date(NaN),
        nan: NaN, negativeZero: -0, infinity: -Infinity, nested: { deeper: [{}] } }))")
                           .value();
    EXPECT_EQ(*value.find("text"), Json("a/b"));
    EXPECT_EQ(*value.find("truth"), Json(true));
    EXPECT_EQ(*value.find("one"), Json(1.0)) << "numbers are doubles, never Booleans";
    EXPECT_TRUE(value.find("nothing")->isNull());
    EXPECT_EQ(value.find("missing"), nullptr);
    EXPECT_EQ(*value.find("list"), Json(Json::Array{1.0, nullptr, "x"}));
    // JavaScript counts months from 0, so month 2 is March: 5 March 2026, 14:07 UTC, in
    // milliseconds since 1970.
    EXPECT_EQ(*value.find("date"), Json(Json::Object{{"$date", 1'772'719'620'000.0}}));
    // NaN differs from itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(*value.find("invalid")->find("$date")->getIf<double>()));
    EXPECT_TRUE(std::isnan(*value.find("nan")->getIf<double>()));
    // Negative zero equals zero, so only the sign bit tells them apart.
    EXPECT_TRUE(std::signbit(*value.find("negativeZero")->getIf<double>()));
    EXPECT_EQ(*value.find("infinity")->getIf<double>(), -INFINITY);
    EXPECT_EQ(*value.find("nested"), Json(Json::Object{{"deeper", Json::Array{Json::Object{}}}}));
    // The limit on nesting lies between these two: 30 arrays within each other come back, 40 give
    // an error.
    EXPECT_EQ(page().evaluate("JSON.parse('['.repeat(30) + ']'.repeat(30))").has_value(), true);
    EXPECT_THROW(std::ignore = page().evaluate("JSON.parse('['.repeat(40) + ']'.repeat(40))"), BrowserError);
}

TEST_F(HeadlessBrowserTest, ReportsAThrowingEvaluationAsAnError) {
    EXPECT_THROW(std::ignore = page().evaluate("null.property"), PageError);
    try {
        std::ignore = page().evaluate("Promise.reject(new RangeError('too far'))");
        // Reached only when nothing was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE();
    } catch (const PageError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("RangeError: too far"));
    }
}

TEST_F(HeadlessBrowserTest, FailsTheTestForAnUncaughtPageException) {
    // The error is thrown from a timer, outside the evaluated script, so the evaluation itself
    // succeeds. Its promise resolves after 20 ms, by which time the other timer has fired.
    page().evaluate("setTimeout(() => { throw new Error('taken'); }); new Promise(r => setTimeout(r, 20))");
    EXPECT_THAT(page().takeUncaughtExceptions(), testing::ElementsAre(testing::HasSubstr("Error: taken")));
    // The second page is made and destroyed within the statement, so a failure that is reported
    // only at its end is still caught.
    EXPECT_NONFATAL_FAILURE(
        {
            BrowserPage other(*HeadlessBrowser::shared());
            other.evaluate("setTimeout(() => { throw new Error('nobody took it'); }); "
                           "new Promise(r => setTimeout(r, 20))");
        },
        "uncaught in the page: Error: nobody took it");
}

TEST_F(HeadlessBrowserTest, LoadsDocumentsWithInitScriptsAndStubsFirst) {
    // Stubs and init script have to be set before `load`: the script in the head already uses
    // `Lyrewave` and pushes to the array that the init script makes.
    page().installStubs(LyrewaveStub::recording);
    page().addInitScript("window.order = ['init'];");
    page().load(R"(<!doctype html><html><head><script>
        window.order.push('page');
        Lyrewave._emit('scrobble', { at: 1000 });
        webkit.messageHandlers.lyrewave.postMessage({ type: 'historyQuery', when: new Date(0) });
        </script></head><body><p>Page</p></body></html>)");
    EXPECT_EQ(page().evaluate("window.order"), Json(Json::Array{"init", "page"}));
    EXPECT_EQ(page().events(),
              Json(Json::Array{Json::Object{
                  {"name", "scrobble"}, {"detail", Json::Object{{"at", 1000.0}}}, {"argumentCount", 2.0}}}));
    EXPECT_EQ(page().posts(), Json(Json::Array{Json::Object{{"type", "historyQuery"},
                                                            {"when", Json::Object{{"$date", 0.0}}}}}));
    EXPECT_THROW(std::ignore = page().evaluate("webkit.messageHandlers.lyrewave.postMessage({ f: () => 1 })"),
                 PageError)
        << "a function cannot be cloned";
    EXPECT_EQ(page().evaluate("typeof Lyrewave.lastFm"), Json("object"));
}

TEST_F(HeadlessBrowserTest, CallsAFunctionBodyWithNamedArguments) {
    EXPECT_EQ(page().callBody("return `${greeting}, ${names.join(' & ')}` + (flag ? '!' : '');",
                              {{"greeting", "Hello"}, {"names", Json::Array{"a", "b"}}, {"flag", true}}),
              Json("Hello, a & b!"));
    page().viewport(320, 200);
    EXPECT_EQ(page().evaluate("[innerWidth, innerHeight]"), Json(Json::Array{320.0, 200.0}));
}

TEST_F(HeadlessBrowserTest, RunsTimersByVirtualTimeAlone) {
    // Timers set from here on count from a clock that stands still between budgets.
    page().advance(1ms);
    page().evaluate(
        "window.fired = []; for (const at of [10, 500, 15000, 15001]) setTimeout(() => fired.push(at), at);");
    // A budget includes its last instant: the timer at 15000 fires, and the one at 15001 needs the
    // further millisecond.
    page().advance(15000ms);
    EXPECT_EQ(page().evaluate("fired"), Json(Json::Array{10.0, 500.0, 15000.0}));
    page().advance(1ms);
    EXPECT_EQ(page().evaluate("fired.length"), Json(4.0));
}

TEST_F(HeadlessBrowserTest, HasTheStyleFeaturesThatCardsNeed) {
    // `CSS.supports` asks the engine itself, so a browser that lacks one of these features is
    // found out here directly.
    EXPECT_EQ(page().evaluate("CSS.supports('selector(:has(> p))')"), Json(true));
    EXPECT_EQ(page().evaluate(
                  "CSS.supports('clip-path', 'shape(from 0 0, line to 10px 0, line to 0 10px, close)')"),
              Json(true));
}

// Kills a browser of its own, as the shared one has to go on serving the other tests.
TEST(HeadlessBrowser, ReportsABrowserThatDiedAsAnError) {
    if (!HeadlessBrowser::shared())
        GTEST_SKIP() << "headless Chromium is not installed";
    std::optional<HeadlessBrowser> browser(std::in_place, Sandbox::root() / "another profile");
    ASSERT_EQ(::kill(browser->pid(), SIGKILL), 0);
    // The death may not show at once, so an early command could still get through; one of the
    // hundred has to fail.
    EXPECT_THROW(for (int attempt = 0; attempt < 100; ++attempt) browser->command("Browser.getVersion"),
                 BrowserError);
    // Destroying a browser that is already dead has to work too: the failed close request is
    // swallowed and the process is collected.
    browser.reset();
}

} // namespace
} // namespace lyrewave::test
