/*
 * Tests the history bridge from both ends: the parser that turns a posted JSON message into a
 * typed request or a refusal, and the script that gives a page Lyrewave.history. The parser tests
 * feed it hand-built messages without a browser. The page tests run the real script: a call posts
 * a message, the test reads it with the same parser, builds a response and runs the answer script
 * in the page, where the tracked promise settles. The request id ties post, pending promise and
 * answer together, so an answer has to carry the id of its post.
 */
#include "BridgePage.h"
#include "LyrewaveKit/History/HistoryJSON.h"
#include "LyrewaveKit/History/HistoryResults.h"
#include "LyrewaveKit/Widget/Bridges/WidgetHistoryBridge.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace std::chrono_literals;
using testing::MatchesRegex;

// The instant 2026-01-01T00:00:00Z in whole seconds. The same instant in milliseconds,
// 1'767'225'600'000, appears below as a number that the parser must refuse, because an instant has
// to arrive as text.
constexpr Date newYear = Date::since1970(1'767'225'600);

HistoryQueryFailure invalid(std::string message) {
    return {HistoryQueryErrorCode::invalidQuery, std::move(message)};
}

// The id is handed in beside the message and is not read from it. request() repeats the same text,
// and the two must stay equal or every accepted case fails its comparison.
std::variant<HistoryXPCRequest, HistoryQueryFailure> parsed(const Json& message) {
    return WidgetHistoryBridge::parseRequest(message, "hist_test_1");
}

HistoryXPCRequest request(HistoryQueryKind query) {
    return {.requestId = "hist_test_1", .query = std::move(query)};
}

// The cases for recent and info leave "type" out and still parse, so the parser does not depend on
// it; "kind" selects the query.
Json totalsMessage(Json::Object args) {
    return Json::Object{{"type", "historyQuery"}, {"kind", "query"}, {"args", std::move(args)}};
}

// Takes Json instead of strings so that a case can put a number or null where an instant belongs.
// The grouping is valid, which leaves the instants as the only possible fault.
Json::Object window(Json from, Json to) {
    return {{"from", std::move(from)}, {"to", std::move(to)}, {"groupBy", "day"}};
}

// Works on its own copy, so the shared base arguments stay the same from case to case.
// insert_or_assign matters for keys already present: with(day, "groupBy", "none") has to replace
// "day", which a plain insert would keep.
Json::Object with(Json::Object args, std::string_view key, Json value) {
    args.insert_or_assign(std::string(key), std::move(value));
    return args;
}

// Null has two meanings here. For the optional sort, limit and before it counts as absent, while
// for the required to and groupBy it is refused. Arguments that are no object are ignored by info
// and read as empty by recent.
TEST(WidgetHistoryBridgeParser, ReadsInstantsWithAZoneAndRefusesTheRestInOrder) {
    // The end carries an offset: midnight on 2 January at +01:00 is 23:00 UTC on 1 January, so the
    // window lasts 23 * 3600 = 82'800 seconds, the value in base.
    const Json::Object day = window("2026-01-01T00:00:00Z", "2026-01-02T00:00:00.000+01:00");
    const auto totals = [](HistoryTotalsQuery query) { return request(HistoryQueryCase::Totals{query}); };
    const HistoryTotalsQuery base{.from = newYear, .to = newYear + 82'800, .groupBy = HistoryGrouping::day};
    // The window must have a positive length: an end equal to the start is refused, and so is one
    // 0.25 s before it. A date alone or a time without a zone is no instant. Names match by exact
    // case, so "Plays" fails. HistoryGrouping::overall is spelled "none" in a message, and
    // "overall" itself is refused.
    const std::vector<std::pair<Json, std::variant<HistoryXPCRequest, HistoryQueryFailure>>> cases = {
        {totalsMessage(day), totals(base)},
        {totalsMessage(window("2026-01-01T00:00:00.250+02:00", "2026-01-01T00:00:00+02:00")),
         invalid("to must be later than from")},
        {totalsMessage(window("2026-01-01T00:00:00Z", "2026-01-01T00:00:00.000Z")),
         invalid("to must be later than from")},
        {totalsMessage(window("2026-01-01", "2026-01-02T00:00:00Z")),
         invalid("from must be an ISO 8601 instant")},
        {totalsMessage(window("2026-01-01T00:00:00", "2026-01-02T00:00:00Z")),
         invalid("from must be an ISO 8601 instant")},
        {totalsMessage(window("Invalid Date", "2026-01-02T00:00:00Z")),
         invalid("from must be an ISO 8601 instant")},
        {totalsMessage(window(1'767'225'600'000.0, "2026-01-02T00:00:00Z")),
         invalid("from must be an ISO 8601 instant")},
        {totalsMessage(window("2026-01-01T00:00:00Z", nullptr)), invalid("to must be an ISO 8601 instant")},
        {totalsMessage(with(day, "groupBy", "overall")),
         invalid("groupBy must be one of: day, hour, weekday, artist, album, track, genre, none")},
        {totalsMessage(with(day, "groupBy", nullptr)),
         invalid("groupBy must be one of: day, hour, weekday, artist, album, track, genre, none")},
        {totalsMessage(with(day, "groupBy", "none")), totals({base.from, base.to, HistoryGrouping::overall})},
        {totalsMessage(with(day, "sort", "Plays")), invalid("sort must be one of: plays, seconds, key")},
        {totalsMessage(with(with(day, "sort", nullptr), "limit", nullptr)), totals(base)},
        {totalsMessage(with(with(day, "sort", "seconds"), "limit", 3.0)),
         totals({base.from, base.to, base.groupBy, HistorySort::seconds, 3})},
        {totalsMessage(with(day, "limit", 2'147'483'647)),
         totals({base.from, base.to, base.groupBy, {}, 2'147'483'647})},
        {Json::Object{{"kind", "recent"}, {"args", Json::Object{{"limit", 10}, {"before", nullptr}}}},
         request(HistoryQueryCase::Recent{{.limit = 10}})},
        {Json::Object{{"kind", "recent"}, {"args", Json::Object{{"before", "2026-01-01T00:00:00.5Z"}}}},
         request(HistoryQueryCase::Recent{{.before = newYear + 0.5}})},
        {Json::Object{{"kind", "recent"}, {"args", Json::Object{{"before", "Invalid Date"}}}},
         invalid("before must be an ISO 8601 instant")},
        {Json::Object{{"kind", "info"}, {"args", "not an object"}}, request(HistoryQueryCase::Info{})},
        {Json::Object{{"kind", "recent"}, {"args", Json::Array{}}}, request(HistoryQueryCase::Recent{})},
        {Json::Object{{"kind", "Info"}}, invalid("Unknown history request")},
        {Json::Object{{"kind", 1}}, invalid("Unknown history request")},
        {Json::Object{}, invalid("Unknown history request")},
    };
    // Comparing whole variants checks the alternative, the id and each query field, or the code
    // and text of the refusal. The message is printed because all cases fail at the same line.
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(parsed(message), expected) << testing::PrintToString(message);

    // The upper bound is the largest 32-bit signed integer: 2'147'483'647 is accepted above and
    // one more is refused here. true and "3" are not converted to numbers. Both kinds run with the
    // same arguments, so recent also gets from, to and groupBy, and these do not keep it from
    // reporting the limit.
    for (const Json& limit : {Json(0), Json(2.5), Json(true), Json("3"), Json(2'147'483'648), Json(-1),
                              Json(std::numeric_limits<double>::infinity())})
        for (const std::string_view kind : {"query", "recent"})
            EXPECT_EQ(parsed(Json::Object{{"kind", kind}, {"args", with(day, "limit", limit)}}),
                      (std::variant<HistoryXPCRequest, HistoryQueryFailure>(
                          invalid("limit must be a positive whole number"))))
                << kind << " " << testing::PrintToString(limit);
}

class WidgetHistoryBridgeInPage : public BrowserTest {
protected:
    // The stubs and the init script have to be in place before load(), since the document gets its
    // Lyrewave.history while it loads. script() is used as an expression whose value is assigned,
    // hence the semicolon added after it. The init script runs again for a later document in the
    // same page, which the reload test relies on.
    void open(HandlerStub handler = HandlerStub::recording) {
        page().installStubs(LyrewaveStub::recording, handler);
        page().addInitScript(std::string(outcomeTracker) +
                             "Lyrewave.history = " + std::string(WidgetHistoryBridge::script()) + ";");
        page().load("<!doctype html><title>widget</title><p>history</p>");
    }

    /// Reads each new post as the host does, and runs the answer that `respond` gives in the page.
    void answer(const std::function<HistoryXPCResponse(std::variant<HistoryXPCRequest, HistoryQueryFailure>,
                                                       const std::string&)>& respond) {
        // A snapshot: a post made while the answers run is not in it and is left for the next
        // call, because answered_ advances by the size of this list.
        const std::vector<Json> posts = postsOf(page());
        for (std::size_t index = answered_; index < posts.size(); ++index) {
            const std::string& id = textOf(posts[index], "requestId");
            page().evaluate(WidgetHistoryBridge::answerScript(respond(parsed(posts[index], id), id)));
        }
        answered_ = posts.size();
    }

    // Hides the free function of the same name inside the fixture. Here the id is the one the page
    // drew, so the response built from the request finds its promise.
    static std::variant<HistoryXPCRequest, HistoryQueryFailure> parsed(const Json& post,
                                                                       const std::string& id) {
        return WidgetHistoryBridge::parseRequest(post, id);
    }

private:
    // Number of posts already answered, which lets answer() run repeatedly without settling a
    // request twice. It counts within one document; after a reload the posts start again at index
    // 0, and the reload test therefore sends its answers by hand.
    std::size_t answered_ = 0;
};

// Five requests cover the five outcomes of an answer: rows, an error with no text, an error with
// text, a bare JSON value and bytes that are not complete JSON.
TEST_F(WidgetHistoryBridgeInPage, PostsWhatTheParserReadsAndSettlesWithTheAnswer) {
    open();
    page().evaluate(R"(
        track('totals', Lyrewave.history.query({from: new Date(Date.UTC(2026, 0, 1)), to: '2026-01-02T00:00:00+01:00',
                                                 groupBy: 'artist', sort: undefined, limit: 5}));
        track('recent', Lyrewave.history.recent({limit: undefined, before: null}));
        track('info', Lyrewave.history.info());
        track('fragment', Lyrewave.history.info());
        track('unreadable', Lyrewave.history.info());)");
    const std::vector<Json> posts = postsOf(page());
    ASSERT_EQ(posts.size(), 5U);
    // A Date leaves as UTC text with milliseconds, whereas a string instant passes unchanged with
    // its offset. The undefined sort is missing from the post instead of being sent as null.
    EXPECT_EQ(posts[0], Json(Json::Object{{"type", "historyQuery"},
                                          {"kind", "query"},
                                          {"requestId", textOf(posts[0], "requestId")},
                                          {"args", Json::Object{{"from", "2026-01-01T00:00:00.000Z"},
                                                                {"to", "2026-01-02T00:00:00+01:00"},
                                                                {"groupBy", "artist"},
                                                                {"limit", 5.0}}}}));
    // Undefined and null options are both dropped, so recent() with nothing useful posts an empty
    // object.
    EXPECT_EQ(*posts[1].find("args"), Json(Json::Object{}));
    // "hist_" takes 5 characters, so the 8 after it are the token. The token is shared by the
    // whole document, and the number behind it counts requests of all kinds from 1.
    const std::string token = textOf(posts[0], "requestId").substr(5, 8);
    for (std::size_t index = 0; index < posts.size(); ++index)
        EXPECT_EQ(textOf(posts[index], "requestId"), "hist_" + token + "_" + std::to_string(index + 1));
    EXPECT_THAT(token, MatchesRegex("[0-9a-z]{8}"));

    // The answer is run as script source, so the name holds what could end a string or a script
    // early: both kinds of quote, U+2028 and a closing script tag. It must come back unchanged.
    const HistoryTotalsResult rows{{{.key = HistoryTotalsKeyCase::Artist{"Zoë \"Z\" O'Hara\u2028</script>"},
                                     .plays = 3,
                                     .seconds = 541.5}}};
    answer([&](auto parsedRequest, const std::string& id) {
        if (const auto* query = std::get_if<HistoryXPCRequest>(&parsedRequest)) {
            if (std::holds_alternative<HistoryQueryCase::Totals>(query->query)) {
                EXPECT_EQ(std::get<HistoryQueryCase::Totals>(query->query).query,
                          (HistoryTotalsQuery{.from = newYear,
                                              .to = newYear + 82'800,
                                              .groupBy = HistoryGrouping::artist,
                                              .limit = 5}));
                return HistoryXPCResponse::success(id, HistoryJSON::encode(rows));
            }
            // The response has a code but no message. The page then uses the code for both, as the
            // rejection of 'recent' shows.
            if (std::holds_alternative<HistoryQueryCase::Recent>(query->query))
                return HistoryXPCResponse{.requestId = id, .error = HistoryQueryErrorCode::permissionDenied};
        }
        // The last three requests are identical info queries, so the number at the end of the id
        // is the only thing that tells them apart.
        if (id.ends_with("_3"))
            return HistoryXPCResponse::failure(id, HistoryQueryErrorCode::timeout,
                                               "it's\nbusy \\ \u2029 now");
        if (id.ends_with("_4"))
            return HistoryXPCResponse::success(id, toBytes("42"));
        // The object is never closed, so it cannot be parsed. The promise has to reject with
        // "unavailable" instead of staying pending.
        return HistoryXPCResponse::success(id, toBytes("{\"plays\": 1"));
    });
    EXPECT_EQ(outcome(page(), "totals"),
              resolution(Json::Object{
                  {"rows", Json::Array{Json::Object{{"artist", "Zoë \"Z\" O'Hara\u2028</script>"},
                                                    {"plays", 3.0},
                                                    {"seconds", 541.5}}}}}));
    EXPECT_EQ(outcome(page(), "recent"), rejection("permissionDenied", "permissionDenied"));
    EXPECT_EQ(outcome(page(), "info"), rejection("timeout", "it's\nbusy \\ \u2029 now"));
    EXPECT_EQ(outcome(page(), "fragment"), resolution(42.0));
    EXPECT_EQ(outcome(page(), "unreadable"), rejection("unavailable", "Lyrewave sent an unreadable answer"));

    // A second settlement, and one for nobody, change nothing.
    page().evaluate(WidgetHistoryBridge::answerScript(
        HistoryXPCResponse::success(textOf(posts[0], "requestId"), toBytes("null"))));
    // "constructor" is a name that ordinary JavaScript objects inherit. A lookup among the pending
    // requests that accepted inherited names would find a function here, although no request has
    // that id.
    page().evaluate(
        WidgetHistoryBridge::answerScript(HistoryXPCResponse::success("constructor", toBytes("1"))));
    EXPECT_EQ(*outcome(page(), "totals").find("value")->find("rows"),
              Json(Json::Array{Json::Object{
                  {"artist", "Zoë \"Z\" O'Hara\u2028</script>"}, {"plays", 3.0}, {"seconds", 541.5}}}));
    // Settled requests leave the table, whether they resolved or rejected, and unknown ids add
    // nothing to it.
    EXPECT_EQ(page().evaluate("Object.keys(Lyrewave.history._pending).length"), Json(0.0));
}

// toISOString() throws on an invalid Date, so the script has to send other text for it. The call
// still posts, and the refusal comes from the parser with the name of the field at fault.
TEST_F(WidgetHistoryBridgeInPage, AnInvalidDateTravelsAsTextThatTheParserRefuses) {
    open();
    page().evaluate(R"(
        track('from', Lyrewave.history.query({from: new Date(NaN), to: new Date(), groupBy: 'day'}));
        track('before', Lyrewave.history.recent({before: new Date('never')}));)");
    const std::vector<Json> posts = postsOf(page());
    ASSERT_EQ(posts.size(), 2U);
    EXPECT_EQ(*posts[0].find("args")->find("from"), Json("Invalid Date"));
    EXPECT_EQ(*posts[1].find("args")->find("before"), Json("Invalid Date"));
    // The host sends a refusal back as an answer with its code and message.
    answer([](auto parsedRequest, const std::string& id) {
        // std::get throws if the parser accepted the post, which fails the test before any answer
        // is sent.
        const auto& failure = std::get<HistoryQueryFailure>(parsedRequest);
        return HistoryXPCResponse::failure(id, failure.code(), failure.message());
    });
    EXPECT_EQ(outcome(page(), "from"), rejection("invalidQuery", "from must be an ISO 8601 instant"));
    EXPECT_EQ(outcome(page(), "before"), rejection("invalidQuery", "before must be an ISO 8601 instant"));
}

// A function cannot be copied into a message. The promise rejects at once and the recording
// handler has seen no post.
TEST_F(WidgetHistoryBridgeInPage, RejectsWithoutAHandlerAndForArgumentsThatCannotBePosted) {
    open();
    page().evaluate("track('function', Lyrewave.history.query({from: () => 1, to: 'x', groupBy: 'day'}));");
    EXPECT_EQ(outcome(page(), "function"),
              rejection("invalidQuery", "Arguments must be strings, numbers or Dates"));
    EXPECT_EQ(page().posts(), Json(Json::Array{}));
    // Each handler needs a page of its own, because open() has already installed the recording
    // stub in the fixture's page. info() has no arguments, yet a throwing handler gives the text
    // about arguments: the script reads a throw while posting as arguments that cannot be sent.
    for (const HandlerStub handler : {HandlerStub::none, HandlerStub::throwing}) {
        BrowserPage other(*HeadlessBrowser::shared());
        other.installStubs(LyrewaveStub::recording, handler);
        other.addInitScript(std::string(outcomeTracker) +
                            "Lyrewave.history = " + std::string(WidgetHistoryBridge::script()) + ";");
        other.load("<!doctype html><p>history</p>");
        other.evaluate("track('info', Lyrewave.history.info());");
        EXPECT_EQ(outcome(other, "info"),
                  handler == HandlerStub::none
                      ? rejection("unavailable", "The Lyrewave bridge is unavailable")
                      : rejection("invalidQuery", "Arguments must be strings, numbers or Dates"));
        // A request that could not be posted must not stay in the table, as no answer will ever
        // remove it.
        EXPECT_EQ(other.evaluate("Object.keys(Lyrewave.history._pending).length"), Json(0.0));
    }
}

// Pins the limit from both sides: still pending 14'999 ms after the call, rejected at 15'000 ms.
// The answer that follows uses the right id and still cannot replace the rejection.
TEST_F(WidgetHistoryBridgeInPage, GivesUpAfterFifteenSecondsAndIgnoresALateAnswer) {
    open();
    page().advance(1ms);
    page().evaluate("track('slow', Lyrewave.history.info());");
    page().advance(14'999ms);
    EXPECT_EQ(outcome(page(), "slow"), Json("pending"));
    page().advance(1ms);
    EXPECT_EQ(outcome(page(), "slow"), rejection("timeout", "Listening history request timed out"));
    answer([](auto, const std::string& id) { return HistoryXPCResponse::success(id, toBytes("1")); });
    EXPECT_EQ(outcome(page(), "slow"), rejection("timeout", "Listening history request timed out"));
}

// Numbering starts again in each document, so the first request of both ends in _1 and only the
// token separates them. With a shared token the old answer would resolve 'second' with 1; it must
// stay pending until its own answer brings 2.
TEST_F(WidgetHistoryBridgeInPage, AnAnswerForThePreviousDocumentSettlesNothingInTheNext) {
    open();
    page().evaluate("track('first', Lyrewave.history.info());");
    const std::string old = textOf(postsOf(page()).at(0), "requestId");
    page().load("<!doctype html><p>reloaded</p>");
    page().evaluate("track('second', Lyrewave.history.info());");
    const std::string fresh = textOf(postsOf(page()).at(0), "requestId");
    EXPECT_THAT(fresh, MatchesRegex("hist_[0-9a-z]{8}_1"));
    EXPECT_NE(fresh, old) << "each document draws its own token";
    page().evaluate(WidgetHistoryBridge::answerScript(HistoryXPCResponse::success(old, toBytes("1"))));
    EXPECT_EQ(outcome(page(), "second"), Json("pending"));
    page().evaluate(WidgetHistoryBridge::answerScript(HistoryXPCResponse::success(fresh, toBytes("2"))));
    EXPECT_EQ(outcome(page(), "second"), resolution(2.0));
}

} // namespace
} // namespace lyrewave::test
