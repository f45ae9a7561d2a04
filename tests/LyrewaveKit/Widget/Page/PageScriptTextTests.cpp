#include "LyrewaveKit/Widget/Page/JSStringEscaper.h"
#include "LyrewaveKit/Widget/Page/PageScriptText.h"
#include "LyrewaveKit/Widget/Page/WidgetScrobbleEvent.h"
#include "tests/support/Browser/BrowserPage.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <clocale>

namespace lyrewave::test {
namespace {

/// A locale with a decimal comma, made here, as a fresh system may have none but C. The C locale returns
/// when it ends.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        const Path locales = scratchFolder() / "locales";
        std::filesystem::create_directories(locales);
        ChildProcess make({"localedef", "-i", "de_DE", "-f", "UTF-8", (locales / "de_DE.UTF-8").string()});
        EXPECT_EQ(make.wait(), 0) << make.errors();
        ::setenv("LOCPATH", locales.c_str(), 1);
        EXPECT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, "C"); }
};

TEST(JSStringEscaper, DoublesBackslashesBeforeEscapingQuotesAndLineEnds) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a\\'b", "a\\\\\\'b"},
        {"\r\n", "\\r\\n"},
        {"tab\there", "tab\there"},
        {"\"x\"", "\\\"x\\\""},
        {"\u2028|\u2029", "\\u2028|\\u2029"},
        {"é/🎵", "é/🎵"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(JSStringEscaper::escape(text), escaped) << text;
}

TEST(PageScriptText, WritesNumbersAndDatesTheSameInEveryLocale) {
    EXPECT_EQ(PageScriptText::jsonLiteral("a/b"), R"("a\/b")");
    EXPECT_EQ(PageScriptText::milliseconds(Date::since1970(1)), 1000);
    EXPECT_EQ(PageScriptText::milliseconds(Date::since1970(-0.0015)), -2) << "halves away from zero";
    EXPECT_EQ(PageScriptText::milliseconds(Date::since1970(0.0025)), 3);
    EXPECT_EQ(PageScriptText::milliseconds(Date::since1970(NAN)), 0);
    EXPECT_EQ(PageScriptText::milliseconds(Date::since1970(1e300)), INT64_MAX);
    const DecimalCommaLocale decimalComma;
    const std::pair<double, std::string_view> decimals[] = {
        {27, "27"}, {3.5, "3.5"}, {1.52866, "1.52866"}, {0.0749114, "0.074911"}, {-0.0000001, "0"}};
    for (const auto& [number, text] : decimals)
        EXPECT_EQ(PageScriptText::shortDecimal(number), text) << number;
    EXPECT_EQ(PageScriptText::decimal(-1234567), "-1234567");
}

class PageScriptTextInPage : public BrowserTest {};

TEST_F(PageScriptTextInPage, BothEmbeddingFormsEvaluateBackToTheText) {
    const std::string texts[] = {"back\\slash", "it's", "\"quoted\"",   "cr\rlf\n",
                                 "tab\t",       "\x01", "\u2028\u2029", "</script><script>alert(1)</script>",
                                 "é",           "🎵",   "a/b",          ""};
    for (const std::string& text : texts) {
        EXPECT_EQ(page().evaluate("'" + JSStringEscaper::escape(text) + "'"), Json(text)) << text;
        EXPECT_EQ(page().evaluate(PageScriptText::jsonLiteral(text)), Json(text)) << text;
    }
    // Inside a page's own script element, where "</script>" would end the element.
    page().load("<!doctype html><script>window.embedded = " +
                PageScriptText::jsonLiteral("</script><b>not markup</b>") + ";</script>");
    EXPECT_EQ(page().evaluate("window.embedded"), Json("</script><b>not markup</b>"));
    EXPECT_EQ(PageScriptText::jsonLiteral("bad \xFF byte"), "\"bad \uFFFD byte\"");
}

TEST(WidgetScrobbleEvent, IsForWidgetsThatMayReadLastFm) {
    using enum WidgetPermission;
    EXPECT_FALSE(WidgetScrobbleEvent::isPermitted(std::nullopt));
    EXPECT_FALSE(WidgetScrobbleEvent::isPermitted(std::vector<WidgetPermission>{}));
    EXPECT_FALSE(WidgetScrobbleEvent::isPermitted(std::vector{artwork, listeningHistory}));
    EXPECT_TRUE(WidgetScrobbleEvent::isPermitted(std::vector{artwork, lastFm, love}));
}

class ScrobbleEventInPage : public BrowserTest {};

TEST_F(ScrobbleEventInPage, EmitsWholeMillisecondsSince1970) {
    page().installStubs(LyrewaveStub::recording);
    page().load("<!doctype html><p>widget</p>");
    page().evaluate(WidgetScrobbleEvent::script(Date::since1970(1)));
    page().evaluate(WidgetScrobbleEvent::script(Date::since1970(-86'400.25)));
    const auto event = [](double at) {
        return Json(
            Json::Object{{"name", "scrobble"}, {"detail", Json::Object{{"at", at}}}, {"argumentCount", 2.0}});
    };
    EXPECT_EQ(page().events(), Json(Json::Array{event(1000), event(-86'400'250)}));
}

TEST_F(ScrobbleEventInPage, DoesNothingWithoutANamespaceOrAnEmitFunction) {
    for (const LyrewaveStub stub : {LyrewaveStub::none, LyrewaveStub::emitNotFunction}) {
        BrowserPage other(*HeadlessBrowser::shared());
        other.installStubs(stub);
        other.load("<!doctype html><p>widget</p>");
        EXPECT_EQ(other.evaluate(WidgetScrobbleEvent::script(Date::since1970(5))), std::nullopt);
        EXPECT_EQ(other.events(), Json(Json::Array{}));
    }
}

} // namespace
} // namespace lyrewave::test
