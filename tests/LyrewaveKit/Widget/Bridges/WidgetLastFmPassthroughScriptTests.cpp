/*
 * Tests the script that adds call() and image() to Lyrewave.lastFm, and the settle body with which
 * the host answers them. A call checks its input, posts a message with a request id and waits; the
 * test reads that post, makes arguments from a response and runs the settle body in the page.
 * Refused input and a missing bridge reject without waiting for an answer. The script needs an
 * existing Lyrewave.lastFm to extend, so the stubs go in before it.
 */
#include "BridgePage.h"
#include "LyrewaveKit/Widget/Bridges/WidgetLastFmPassthroughScript.h"

#include <QBuffer>
#include <QImage>
#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace std::chrono_literals;
using Kind = WidgetLastFmPassthroughScript::Kind;

// Takes the page as a parameter in its helpers, because several tests need further pages with
// other stubs.
class WidgetLastFmPassthroughInPage : public BrowserTest {
protected:
    // Unlike the history script, this one is appended as it stands: it attaches its functions
    // itself and yields no value to assign.
    void open(BrowserPage& target, LyrewaveStub lyrewave = LyrewaveStub::recording,
              HandlerStub handler = HandlerStub::recording) {
        target.installStubs(lyrewave, handler);
        target.addInitScript(std::string(outcomeTracker) +
                             std::string(WidgetLastFmPassthroughScript::script()));
        target.load("<!doctype html><p>scrobbles</p>");
    }

    /// Runs the settle body as the host does, with the arguments made of the relay's answer.
    static Json settle(BrowserPage& target, const std::string& id, const LastFmPassthroughResponse& response,
                       Kind kind) {
        // A call that gives no value becomes JSON null, which differs from the true that the
        // settle body returns.
        return target
            .callBody(WidgetLastFmPassthroughScript::settleScript(),
                      WidgetLastFmPassthroughScript::settleArguments(id, response, kind).named())
            .value_or(nullptr);
    }
};

// Numbers and booleans turn into text, with true as "1" and false as "0"; 0.25 stays "0.25". Null,
// arrays, nested objects, NaN and Infinity are left out one by one, and the remaining parameters
// still go. An array in place of the whole parameter object gives no parameters, just as leaving
// it out does.
TEST_F(WidgetLastFmPassthroughInPage, PostsParametersAsTextAndOnlyTheUsableOnes) {
    open(page());
    page().evaluate(R"(
        track('info', Lyrewave.lastFm.call('user.getInfo', {limit: 5, extended: true, page: null, tags: ['a'],
            ratio: 0.25, huge: Infinity, nan: NaN, off: false, user: 'rj', nested: {a: 1}}));
        track('array', Lyrewave.lastFm.call('user.getTopAlbums', ['limit', 5]));
        track('none', Lyrewave.lastFm.call('chart.getTopArtists'));
        track('cover', Lyrewave.lastFm.image('https://lastfm.example/i/u/300x300/cover.jpg'));)");
    const std::vector<Json> posts = postsOf(page());
    ASSERT_EQ(posts.size(), 4U);
    EXPECT_EQ(posts[0], Json(Json::Object{{"type", "lastFmCall"},
                                          {"requestId", textOf(posts[0], "requestId")},
                                          {"method", "user.getInfo"},
                                          {"params", Json::Object{{"limit", "5"},
                                                                  {"extended", "1"},
                                                                  {"ratio", "0.25"},
                                                                  {"off", "0"},
                                                                  {"user", "rj"}}}}));
    EXPECT_EQ(*posts[1].find("params"), Json(Json::Object{}));
    EXPECT_EQ(*posts[2].find("params"), Json(Json::Object{}));
    EXPECT_EQ(posts[3], Json(Json::Object{{"type", "lastFmImage"},
                                          {"requestId", textOf(posts[3], "requestId")},
                                          {"url", "https://lastfm.example/i/u/300x300/cover.jpg"}}));
    // The prefix tells a call (lfc_) from an image (lfi_), but both draw on one counter: the image
    // is the fourth request and ends in _4. The prefix has 4 characters, so the shared token
    // starts at index 4.
    EXPECT_THAT(textOf(posts[0], "requestId"), testing::MatchesRegex("lfc_[0-9a-z]{8}_1"));
    EXPECT_THAT(textOf(posts[3], "requestId"), testing::MatchesRegex("lfi_[0-9a-z]{8}_4"));
    EXPECT_EQ(textOf(posts[0], "requestId").substr(4, 8), textOf(posts[3], "requestId").substr(4, 8));
}

// Each function has its own refusal code, and the check covers both the type and the empty string.
// Nothing may reach the handler in these cases.
TEST_F(WidgetLastFmPassthroughInPage, RefusesEmptyMethodsAndAddressesWithoutPosting) {
    open(page());
    page().evaluate(R"(
        track('empty', Lyrewave.lastFm.call('', {}));
        track('number', Lyrewave.lastFm.call(42));
        track('url', Lyrewave.lastFm.image(7));
        track('blank', Lyrewave.lastFm.image(''));)");
    EXPECT_EQ(outcome(page(), "empty"), rejection("methodNotAllowed", "method must be a non-empty string"));
    EXPECT_EQ(outcome(page(), "number"), rejection("methodNotAllowed", "method must be a non-empty string"));
    EXPECT_EQ(outcome(page(), "url"), rejection("urlNotAllowed", "url must be a non-empty string"));
    EXPECT_EQ(outcome(page(), "blank"), rejection("urlNotAllowed", "url must be a non-empty string"));
    EXPECT_EQ(page().posts(), Json(Json::Array{}));

    // A missing handler and one that throws give the same "network" rejection here, whereas the
    // history bridge tells the two apart.
    for (const HandlerStub handler : {HandlerStub::throwing, HandlerStub::none}) {
        BrowserPage other(*HeadlessBrowser::shared());
        open(other, LyrewaveStub::recording, handler);
        other.evaluate("track('call', Lyrewave.lastFm.call('user.getInfo', {}));");
        EXPECT_EQ(outcome(other, "call"), rejection("network", "The Lyrewave bridge is unavailable"));
    }
}

TEST_F(WidgetLastFmPassthroughInPage, SettlesWithParsedJSONOrTheRelaysRefusal) {
    open(page());
    page().evaluate(R"(for (const name of ['json', 'notJSON', 'refused', 'bare', 'empty'])
                           track(name, Lyrewave.lastFm.call('user.getInfo', {user: name}));)");
    const std::vector<Json> posts = postsOf(page());
    ASSERT_EQ(posts.size(), 5U);
    // Posts keep the order of the calls, so index 0 is 'json' and index 4 is 'empty'.
    const auto id = [&](std::size_t index) { return textOf(posts[index], "requestId"); };
    EXPECT_EQ(
        settle(page(), id(0),
               LastFmPassthroughResponse::success(id(0), toBytes(R"({"user":{"name":"rj","age":"0"}})")),
               Kind::call),
        Json(true));
    // The first byte is not valid UTF-8 and the rest is markup. Making the arguments has to cope
    // with such bytes, and the page reports them as a response that is not JSON. The hex escape
    // ends at "<", which is no hex digit.
    settle(page(), id(1), LastFmPassthroughResponse::success(id(1), toBytes("\xFF<html>")), Kind::call);
    settle(page(), id(2),
           {.requestId = id(2), .errorCode = "rateLimited", .errorMessage = "Slow down, it's \"busy\""},
           Kind::call);
    // A code without a message serves as its own message.
    settle(page(), id(3), {.requestId = id(3), .errorCode = "x"}, Kind::call);
    // Neither data nor an error: the page must reject this too, or the promise would wait for the
    // timeout.
    settle(page(), id(4), {.requestId = id(4)}, Kind::call);
    EXPECT_EQ(outcome(page(), "json"),
              resolution(Json::Object{{"user", Json::Object{{"name", "rj"}, {"age", "0"}}}}));
    EXPECT_EQ(outcome(page(), "notJSON"), rejection("network", "Last.fm sent a response that is not JSON"));
    EXPECT_EQ(outcome(page(), "refused"), rejection("rateLimited", "Slow down, it's \"busy\""));
    EXPECT_EQ(outcome(page(), "bare"), rejection("x", "x"));
    EXPECT_EQ(outcome(page(), "empty"), rejection("network", "Lyrewave sent an empty response"));

    // Settled once only.
    settle(page(), id(0), LastFmPassthroughResponse::success(id(0), toBytes("1")), Kind::call);
    EXPECT_EQ(*outcome(page(), "json").find("value")->find("user")->find("name"), Json("rj"));
}

// Width and height differ, so the final check would notice if they were swapped, as well as an
// image that cannot be decoded.
TEST_F(WidgetLastFmPassthroughInPage, AnImageAnswerLoadsInThePageAsARealImage) {
    QImage image(37, 21, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    const Bytes bytes(jpeg.begin(), jpeg.end());

    open(page());
    page().evaluate("track('cover', Lyrewave.lastFm.image('https://lastfm.example/cover.jpg'));");
    const std::string id = textOf(postsOf(page()).at(0), "requestId");
    const auto arguments = WidgetLastFmPassthroughScript::settleArguments(
        id, LastFmPassthroughResponse::success(id, bytes), Kind::image);
    // The success response names no type, and an image is then labelled as JPEG. "/9j/" is base64
    // for FF D8 FF, the bytes that begin a JPEG, so the payload holds the image data itself.
    EXPECT_THAT(arguments.payload, testing::StartsWith("data:image/jpeg;base64,/9j/"));
    // The payload is a data URL and must reach the page as a plain string; parsing it as JSON
    // would fail.
    EXPECT_FALSE(arguments.parseJSON);
    page().callBody(WidgetLastFmPassthroughScript::settleScript(), arguments.named());
    // The promise resolved with the data URL, so it can serve directly as an image source.
    // evaluate() waits for this promise, which resolves once the browser has decoded the size.
    EXPECT_EQ(page().evaluate(R"(new Promise((resolve, reject) => {
        const image = new Image();
        image.onload = () => resolve([image.naturalWidth, image.naturalHeight]);
        image.onerror = () => reject(new Error('the image did not load'));
        image.src = outcomes.cover.value;
    }))"),
              Json(Json::Array{37.0, 21.0}));
    // A type given with the response wins over the default. The bytes are still the JPEG, which
    // shows that the label follows the response and not the content.
    EXPECT_THAT(WidgetLastFmPassthroughScript::settleArguments(
                    id, LastFmPassthroughResponse::success(id, bytes, "image/png"), Kind::image)
                    .payload,
                testing::StartsWith("data:image/png;base64,"));
}

// The promise is pending at 14'999 ms and rejected at 15'000 ms. The settlement that follows
// carries valid JSON for the right id and changes nothing.
TEST_F(WidgetLastFmPassthroughInPage, GivesUpAfterFifteenSecondsAndIgnoresALateSettlement) {
    open(page());
    page().advance(1ms);
    page().evaluate("track('slow', Lyrewave.lastFm.call('user.getInfo', {}));");
    page().advance(14'999ms);
    EXPECT_EQ(outcome(page(), "slow"), Json("pending"));
    page().advance(1ms);
    EXPECT_EQ(outcome(page(), "slow"), rejection("timeout", "Last.fm request timed out"));
    const std::string id = textOf(postsOf(page()).at(0), "requestId");
    settle(page(), id, LastFmPassthroughResponse::success(id, toBytes("{}")), Kind::call);
    EXPECT_EQ(outcome(page(), "slow"), rejection("timeout", "Last.fm request timed out"));
}

// The host may settle in a page that has no lastFm, or no Lyrewave at all. The body must end
// without an error there, and it returns true even though no such request exists, so true does not
// prove that a promise was settled.
TEST_F(WidgetLastFmPassthroughInPage, APageWithoutLastFmGetsNoFunctionsAndTheSettleBodyStillRuns) {
    for (const LyrewaveStub stub : {LyrewaveStub::noLastFm, LyrewaveStub::none}) {
        BrowserPage other(*HeadlessBrowser::shared());
        open(other, stub);
        // Going through window matters for the page without Lyrewave: the bare name would throw a
        // ReferenceError, while the property is merely undefined.
        EXPECT_EQ(other.evaluate("typeof (window.Lyrewave && Lyrewave.lastFm)"), Json("undefined"));
        EXPECT_EQ(settle(other, "lfc_gone_1", LastFmPassthroughResponse::success("lfc_gone_1", toBytes("{}")),
                         Kind::call),
                  Json(true));
    }
    open(page());
    EXPECT_EQ(page().evaluate("[typeof Lyrewave.lastFm.call, typeof Lyrewave.lastFm.image, "
                              "Lyrewave.lastFm._passthroughTimeoutMs]"),
              Json(Json::Array{"function", "function", 15000.0}));
}

} // namespace
} // namespace lyrewave::test
