/*
 * Drives one tab of a headless Chromium through its DevTools protocol and turns what page scripts
 * return into Json that a test can compare. The constructor opens the tab and stores a session id,
 * which the later page commands and event reads pass along. Both ways of running a script ask for
 * deep serialization and end in valueOf, which throws for a script error and otherwise lets
 * pageValue rebuild the value recursively. Init scripts reach only documents loaded after them, so
 * stubs have to be installed before load. Loading and virtual time both discard old events, send a
 * command, then wait for its event.
 */
#include "tests/support/Browser/BrowserPage.h"

#include "Platform/Base/Date.h"
#include "tests/support/Sandbox.h"

#include <cmath>
#include <cstdlib>

namespace lyrewave::test {
namespace {

/// Each level of a deeply serialized value takes four of the JSON reader's, which stops at 128.
constexpr int maximumDepth = 30;

Json::Object deepSerialization() {
    return {{"serialization", "deep"}, {"maxDepth", maximumDepth}};
}

// A missing member and one that is not a string both come back as the shared empty string, so
// callers can chain it onto find without a null check. The reference otherwise points into the
// Json passed in and must not outlive it.
const std::string& text(const Json* json) {
    static const std::string none;
    const auto* string = json ? json->getIf<std::string>() : nullptr;
    return string ? *string : none;
}

// JSON has no notation for NaN or the infinities, so the browser sends these, and -0, as strings.
// Whole numbers become doubles too, so 3 and 3.0 from a page compare alike.
double number(const Json& value) {
    if (const auto* integer = value.getIf<std::int64_t>())
        return static_cast<double>(*integer);
    if (const auto* real = value.getIf<double>())
        return *real;
    const std::string& special = text(&value);
    if (special == "NaN")
        return NAN;
    if (special == "-0")
        return -0.0;
    if (special == "Infinity")
        return INFINITY;
    if (special == "-Infinity")
        return -INFINITY;
    throw BrowserError("not a number in a page value");
}

bool isUndefined(const Json& serialized) {
    return text(serialized.find("type")) == "undefined";
}

/// A value as the browser's deep serialization describes it.
Json pageValue(const Json& serialized) {
    const std::string& type = text(serialized.find("type"));
    const Json* value = serialized.find("value");
    if (type == "null" || type == "undefined")
        return nullptr;
    if (type == "string" || type == "boolean")
        return *value;
    if (type == "number")
        return number(*value);
    if (type == "date") {
        // Seconds held as a double can miss the whole millisecond once scaled: 1.005 * 1000 gives
        // 1004.999…, which rounding brings back to 1005. Text that does not parse ends as NaN.
        const double milliseconds =
            ISO8601::parse(text(value), ISO8601::Precision::milliseconds)
                .transform([](Date date) { return std::round(date.secondsSince1970 * 1000); })
                .value_or(NAN);
        return Json::Object{{"$date", milliseconds}};
    }
    // Below the browser's depth limit, containers come without their contents.
    if ((type == "array" || type == "object") && (!value || !value->getIf<Json::Array>()))
        throw BrowserError("a page value nested deeper than " + std::to_string(maximumDepth) + " levels");
    if (type == "array") {
        Json::Array elements;
        for (const Json& element : *value->getIf<Json::Array>())
            elements.push_back(pageValue(element));
        return elements;
    }
    if (type == "object") {
        Json::Object members;
        // An object arrives as an array of [key, value] pairs. Undefined has to be tested here,
        // before the recursion, because pageValue would turn it into null: the pairs a = 1 and b =
        // undefined give {"a": 1}.
        for (const Json& member : *value->getIf<Json::Array>()) {
            const auto& pair = *member.getIf<Json::Array>();
            if (!isUndefined(pair.at(1)))
                members.insert_or_assign(text(&pair.at(0)), pageValue(pair.at(1)));
        }
        return members;
    }
    throw BrowserError("a page value of type " + type + " has no form here");
}

// A thrown Error carries a description with its message, but a thrown plain string has none; the
// general text of the details then stands in.
std::string exceptionText(const Json& details) {
    const Json* exception = details.find("exception");
    const std::string& description = text(exception ? exception->find("description") : nullptr);
    return description.empty() ? text(details.find("text")) : description;
}

constexpr std::string_view recordsScript = R"(
window.__lyrewaveRecords = { posts: [], events: [] };
)";

std::string lyrewaveScript(LyrewaveStub stub) {
    switch (stub) {
    case LyrewaveStub::none:
        return "";
    case LyrewaveStub::emitNotFunction:
        return "window.Lyrewave = { _emit: 42, lastFm: {} };";
    case LyrewaveStub::recording:
    case LyrewaveStub::noLastFm:
        // This has to be a function expression: an arrow function has no arguments object of its
        // own, and the count is what tells an omitted detail from one passed as undefined.
        return std::string(R"(window.Lyrewave = { _emit: function (name, detail) {
    window.__lyrewaveRecords.events.push({ name, detail, argumentCount: arguments.length }); } };)") +
               (stub == LyrewaveStub::recording ? "window.Lyrewave.lastFm = {};" : "");
    }
    return "";
}

std::string handlerScript(HandlerStub stub) {
    switch (stub) {
    case HandlerStub::none:
        return "";
    case HandlerStub::recording:
        // The clone also freezes the post as it was when sent, so a page that later changes the
        // same object does not alter the record.
        return R"(window.webkit = { messageHandlers: { lyrewave: {
    postMessage: m => { window.__lyrewaveRecords.posts.push(structuredClone(m)); } } } };)";
    case HandlerStub::throwing:
        return R"(window.webkit = { messageHandlers: { lyrewave: {
    postMessage: m => { throw new Error("the handler failed"); } } } };)";
    }
    return "";
}

} // namespace

BrowserPage::BrowserPage(HeadlessBrowser& browser) : browser_(browser) {
    // The id is copied out of the temporary answer before that answer is destroyed at the end of
    // the statement.
    target_ = text(browser_.command("Target.createTarget", {{"url", "about:blank"}}).find("targetId"));
    session_ = text(browser_.command("Target.attachToTarget", {{"targetId", target_}, {"flatten", true}})
                        .find("sessionId"));
    // Load events and uncaught exceptions are reported only once their domains are enabled, so
    // both come before any document is loaded.
    browser_.command("Page.enable", {}, session_);
    browser_.command("Runtime.enable", {}, session_);
}

BrowserPage::BrowserPage(HeadlessBrowser& browser, Path pagesFolder) : BrowserPage(browser) {
    pagesFolder_ = std::move(pagesFolder);
}

BrowserPage::~BrowserPage() {
    // A destructor that lets an exception escape ends the whole test program, so a browser error
    // becomes a test failure here.
    try {
        for (const auto& exception : takeUncaughtExceptions())
            ADD_FAILURE() << "uncaught in the page: " << exception;
        browser_.command("Target.closeTarget", {{"targetId", target_}});
    } catch (const BrowserError& error) {
        ADD_FAILURE() << error.what();
    }
}

void BrowserPage::addInitScript(std::string_view script) {
    browser_.command("Page.addScriptToEvaluateOnNewDocument", {{"source", script}}, session_);
}

void BrowserPage::installStubs(LyrewaveStub lyrewave, HandlerStub handler) {
    // Joined into one script so that the record lists exist before any stub can push to them. As
    // it runs anew for each document, a load starts with empty lists.
    addInitScript(std::string(recordsScript) + lyrewaveScript(lyrewave) + handlerScript(handler));
}

void BrowserPage::load(std::string_view html) {
    const Path folder = pagesFolder_.empty() ? scratchFolder() / "pages" : pagesFolder_;
    // The counter gives each document of this page its own file: "page 1.html", then "page
    // 2.html".
    const Path file = folder / ("page " + std::to_string(++documents_) + ".html");
    writeFile(file, html);
    // Drops load events left from earlier documents; otherwise the wait below could end on one of
    // those before the new document has loaded.
    std::ignore = browser_.takeEvents("Page.loadEventFired", session_);
    browser_.command("Page.navigate", {{"url", "file://" + file.string()}}, session_);
    browser_.waitForEvent("Page.loadEventFired", session_);
}

std::optional<Json> BrowserPage::valueOf(const Json& result) {
    // Checked first, since an answer that reports an exception can hold a result as well, namely
    // the thrown value.
    if (const Json* details = result.find("exceptionDetails"))
        throw PageError(exceptionText(*details));
    const Json* remote = result.find("result");
    const Json* serialized = remote ? remote->find("deepSerializedValue") : nullptr;
    if (!serialized)
        throw BrowserError("an answer without a value");
    // Undefined at the top level gives no value, whereas a page's null gives a Json null, so
    // callers can tell them apart.
    if (isUndefined(*serialized))
        return std::nullopt;
    return pageValue(*serialized);
}

std::optional<Json> BrowserPage::evaluate(std::string_view expression) {
    return valueOf(browser_.command(
        "Runtime.evaluate",
        {{"expression", expression}, {"awaitPromise", true}, {"serializationOptions", deepSerialization()}},
        session_));
}

// Names and values are built in step: arguments a = 1 and b = 2 give "function(a, b) {" and the
// list [1, 2]. The values travel as JSON and not as source text, so they need no quoting. The line
// break after the body keeps a closing line comment from swallowing the brace.
std::optional<Json> BrowserPage::callBody(std::string_view body,
                                          const std::vector<std::pair<std::string, Json>>& arguments) {
    std::string names;
    Json::Array values;
    for (const auto& [name, value] : arguments) {
        names += (names.empty() ? "" : ", ") + name;
        values.push_back(Json::Object{{"value", value}});
    }
    // The function call needs an object to run on. The global object is fetched for each call
    // because its id does not survive a navigation. The id below refers into this answer, which
    // therefore has to live until the call is made.
    const Json global = browser_.command("Runtime.evaluate", {{"expression", "globalThis"}}, session_);
    const std::string& object =
        text(global.find("result") ? global.find("result")->find("objectId") : nullptr);
    return valueOf(
        browser_.command("Runtime.callFunctionOn",
                         {{"functionDeclaration", "function(" + names + ") {\n" + std::string(body) + "\n}"},
                          {"objectId", object},
                          {"arguments", std::move(values)},
                          {"awaitPromise", true},
                          {"serializationOptions", deepSerialization()}},
                         session_));
}

void BrowserPage::advance(std::chrono::milliseconds budget) {
    // As in load, an expiry left from an earlier budget would end the wait too soon.
    std::ignore = browser_.takeEvents("Emulation.virtualTimeBudgetExpired", session_);
    browser_.command("Emulation.setVirtualTimePolicy",
                     {{"policy", "advance"}, {"budget", static_cast<double>(budget.count())}}, session_);
    browser_.waitForEvent("Emulation.virtualTimeBudgetExpired", session_);
}

void BrowserPage::viewport(int width, int height) {
    browser_.command("Emulation.setDeviceMetricsOverride",
                     {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}},
                     session_);
}

Json BrowserPage::posts() {
    // The check for the records lets a page without stubs answer with an empty list instead of
    // throwing. Reading does not clear them, so a second call returns the earlier posts again.
    return evaluate("window.__lyrewaveRecords ? window.__lyrewaveRecords.posts : []").value_or(nullptr);
}

Json BrowserPage::events() {
    return evaluate("window.__lyrewaveRecords ? window.__lyrewaveRecords.events : []").value_or(nullptr);
}

std::vector<std::string> BrowserPage::takeUncaughtExceptions() {
    for (const Json& thrown : browser_.takeEvents("Runtime.exceptionThrown", session_))
        if (const Json* details = thrown.find("exceptionDetails"))
            uncaught_.push_back(exceptionText(*details));
    // Leaves the member empty, so the destructor reports only exceptions thrown after the last
    // call.
    return std::exchange(uncaught_, {});
}

void BrowserTest::SetUp() {
    HeadlessBrowser* browser = HeadlessBrowser::shared();
    if (!browser) {
        // FAIL and GTEST_SKIP both return from SetUp, and GoogleTest then does not run the test
        // body, so page() is not reached while page_ is empty.
        if (std::getenv("CI")) // NOLINT(concurrency-mt-unsafe)
            FAIL() << "headless Chromium is missing: install the package chromium ("
                   << HeadlessBrowser::program() << ")";
        GTEST_SKIP() << "headless Chromium is not installed";
    }
    page_.emplace(*browser);
}

} // namespace lyrewave::test

namespace lyrewave {

// Doubles are written straight to the stream because JSON text cannot hold NaN or infinity. Arrays
// and objects are walked here instead of being serialized whole, since such a number may sit at
// any depth inside them.
void PrintTo(const Json& json, std::ostream* stream) {
    if (const auto* number = json.getIf<double>()) {
        *stream << *number;
    } else if (const auto* elements = json.getIf<Json::Array>()) {
        *stream << '[';
        // The separator starts empty and becomes a comma after the first element, so two elements
        // print as [1,2] and an empty array as [].
        for (std::string_view separator; const Json& element : *elements) {
            *stream << separator;
            separator = ",";
            PrintTo(element, stream);
        }
        *stream << ']';
    } else if (const auto* members = json.getIf<Json::Object>()) {
        *stream << '{';
        for (std::string_view separator; const auto& [key, value] : *members) {
            *stream << separator << '"' << key << "\":";
            separator = ",";
            PrintTo(value, stream);
        }
        *stream << '}';
    } else {
        *stream << asText(json.serialize());
    }
}

} // namespace lyrewave
