/*
 * Covers the questions put to the listening history and the replies that carry the answers, both
 * as values and as JSON. Queries are first judged on their own: whether they are valid, and which
 * sort and limit apply when these are unset or too large. Requests, query kinds and responses then
 * go through XPCCodableHelpers, where input that does not fit gives an empty optional. Validity
 * and decoding are separate steps.
 */
#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/History/HistoryXPCResponse.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using Grouping = HistoryGrouping;

// Gives nothing for JSON that does not fit T, without saying why; a case that needs the reason has
// to call the decoder directly.
template <class T>
std::optional<T> decoded(std::string_view json) {
    return XPCCodableHelpers::decode<T>(asBytes(json));
}

std::string encoded(const auto& value) {
    return std::string(asText(XPCCodableHelpers::encode(value).value()));
}

// The range is a fixed valid minute, so that only the grouping, limit and sort decide the outcome.
HistoryTotalsQuery totals(Grouping grouping, std::optional<std::int64_t> limit = {},
                          std::optional<HistorySort> sort = {}) {
    return {.from = Date::since1970(0),
            .to = Date::since1970(60),
            .groupBy = grouping,
            .sort = sort,
            .limit = limit};
}

TEST(HistoryQuery, NamesTheWholeRangeNone) {
    // The raw text of overall is "none". Its own name is not accepted, and neither is a different
    // letter case.
    EXPECT_EQ(fromRawValue<Grouping>("none"), Grouping::overall);
    EXPECT_EQ(fromRawValue<Grouping>("overall"), std::nullopt);
    EXPECT_EQ(fromRawValue<Grouping>("Day"), std::nullopt);
    EXPECT_EQ(rawValue(Grouping::overall), "none");
    // Goes through allCases, so a grouping added there is expected not to be a time bucket until
    // it is named here.
    for (const Grouping grouping : allCases<Grouping>())
        EXPECT_EQ(isTimeBucket(grouping),
                  grouping == Grouping::day || grouping == Grouping::hour || grouping == Grouping::weekday);
}

TEST(HistoryQuery, JudgesATotalsQuery) {
    EXPECT_TRUE(totals(Grouping::artist).isValid());
    EXPECT_TRUE(totals(Grouping::artist, 1).isValid());
    EXPECT_FALSE(totals(Grouping::artist, 0).isValid());
    EXPECT_FALSE(totals(Grouping::artist, -1).isValid());
    HistoryTotalsQuery empty = totals(Grouping::day);
    // A range has to have some length: equal ends make the query invalid.
    empty.to = empty.from;
    EXPECT_FALSE(empty.isValid());

    // Hour, day and weekday rows and the overall row take no limit, so the 3 given for day is
    // ignored. Other groupings default to 50 rows and stop at 1000, which turns 5000 into 1000.
    // Without a sort, hour and day go by key and the rest shown by plays; an explicit sort wins,
    // even for weekday.
    const std::tuple<HistoryTotalsQuery, HistorySort, std::optional<std::int64_t>> cases[] = {
        {totals(Grouping::hour), HistorySort::key, std::nullopt},
        {totals(Grouping::day, 3), HistorySort::key, std::nullopt},
        {totals(Grouping::overall, 3), HistorySort::plays, std::nullopt},
        {totals(Grouping::genre), HistorySort::plays, 50},
        {totals(Grouping::artist, 5000), HistorySort::plays, 1000},
        {totals(Grouping::track, 7, HistorySort::seconds), HistorySort::seconds, 7},
        {totals(Grouping::weekday, {}, HistorySort::seconds), HistorySort::seconds, std::nullopt},
    };
    for (const auto& [query, sort, limit] : cases) {
        EXPECT_EQ(query.effectiveSort(), sort) << rawValue(query.groupBy);
        EXPECT_EQ(query.effectiveLimit(), limit) << rawValue(query.groupBy);
    }
}

TEST(HistoryQuery, JudgesARecentQuery) {
    // A missing limit means 50 and a large one is cut to 200, so 500 gives 200. Zero and negative
    // limits are invalid, and their last column is not compared.
    const std::tuple<std::optional<std::int64_t>, bool, std::int64_t> cases[] = {
        {std::nullopt, true, 50}, {500, true, 200}, {7, true, 7}, {0, false, 0}, {-4, false, -4}};
    for (const auto& [limit, valid, effective] : cases) {
        const HistoryRecentQuery query{.limit = limit};
        EXPECT_EQ(query.isValid(), valid);
        if (valid)
            EXPECT_EQ(query.effectiveLimit(), effective);
    }
}

TEST(HistoryQuery, WritesInstantsAsSecondsSince1970) {
    const HistoryXPCRequest request{"r1", HistoryQueryCase::Totals{{.from = Date::since1970(1'700'000'000.5),
                                                                    .to = Date::since1970(1'700'604'800),
                                                                    .groupBy = Grouping::artist,
                                                                    .limit = 10}}};
    const std::string json = encoded(request);
    // Keys come out in alphabetical order, the unset sort is left out, and the payload of the kind
    // sits under "_0". The half second survives, while a whole number of seconds has no decimal
    // point.
    EXPECT_EQ(json, R"({"query":{"totals":{"_0":{"from":1700000000.5,"groupBy":"artist","limit":10,)"
                    R"("to":1700604800}}},"requestId":"r1"})");
    EXPECT_EQ(decoded<HistoryXPCRequest>(json), request);

    EXPECT_EQ(encoded(HistoryRecentQuery{}), "{}");
    EXPECT_EQ(decoded<HistoryRecentQuery>("{}"), HistoryRecentQuery{});
    // An explicit null reads the same as a missing field.
    EXPECT_EQ(decoded<HistoryRecentQuery>(R"({"before":null,"limit":3})"), HistoryRecentQuery{.limit = 3});
    EXPECT_EQ(decoded<HistoryRecentQuery>(R"({"before":12.25})"),
              HistoryRecentQuery{.before = Date::since1970(12.25)});
}

TEST(HistoryQuery, ReadsExactlyOneKindOfQuestion) {
    using Kind = HistoryQueryKind;
    // Unknown keys are passed over, but exactly one known kind must be present and its value must
    // be an object. A totals query needs its grouping, and its instants must be numbers, not text.
    // Limits must be whole and fit 64 signed bits: 9223372036854775808 is one too many. The
    // accepted totals case sets no grouping in the expected value, so it also shows that the
    // default is overall.
    const std::pair<std::string_view, std::optional<Kind>> cases[] = {
        {R"({"info":{}})", Kind(HistoryQueryCase::Info{})},
        {R"({"info":{"anything":1},"unknown":2})", Kind(HistoryQueryCase::Info{})},
        {R"({"recent":{"_0":{"limit":5}}})", Kind(HistoryQueryCase::Recent{{.limit = 5}})},
        {R"({"totals":{"_0":{"from":0,"to":1,"groupBy":"none","sort":"key"}}})",
         Kind(HistoryQueryCase::Totals{{.from = {}, .to = Date::since1970(1), .sort = HistorySort::key}})},
        {R"({"info":{},"totals":{"_0":{"from":0,"to":1,"groupBy":"none"}}})", std::nullopt},
        {"{}", std::nullopt},
        {R"({"info":1})", std::nullopt},
        {R"({"recent":{}})", std::nullopt},
        {R"({"totals":{"_0":{"from":"1970-01-01T00:00:00Z","to":1,"groupBy":"day"}}})", std::nullopt},
        {R"({"totals":{"_0":{"from":0,"to":1,"groupBy":"overall"}}})", std::nullopt},
        {R"({"totals":{"_0":{"from":0,"to":1}}})", std::nullopt},
        {R"({"totals":{"_0":{"from":0,"to":1,"groupBy":"day","limit":2.5}}})", std::nullopt},
        {R"({"totals":{"_0":{"from":0,"to":1,"groupBy":"day","limit":9223372036854775808}}})", std::nullopt},
    };
    for (const auto& [json, kind] : cases)
        EXPECT_EQ(decoded<Kind>(json), kind) << json;

    EXPECT_EQ(decoded<HistoryXPCRequest>(R"({"query":{"info":{}}})"), std::nullopt);
    EXPECT_EQ(decoded<HistoryXPCRequest>(R"({"requestId":"x"})"), std::nullopt);
    try {
        // Both kinds are well formed by themselves, as an empty recent query is allowed, so only
        // the number of keys can be at fault.
        std::ignore = XPCCodableHelpers::decoder().decode<Kind>(asBytes(R"({"info":{},"recent":{"_0":{}}})"));
        ADD_FAILURE();
    } catch (const JsonError& error) {
        EXPECT_STREQ(error.what(), "$: Invalid number of keys found, expected one.");
    }
}

TEST(HistoryXPCResponse, CarriesABodyOrAnError) {
    using enum HistoryQueryErrorCode;
    // Statuses -1 and -2 count as a timeout; the others tried, the positive one included, mean
    // unavailable. The message depends on the resulting code alone, not on the status.
    const std::tuple<std::int32_t, HistoryQueryErrorCode, std::string_view> cases[] = {
        {-1, timeout, "Lyrewave did not answer in time"}, {-2, timeout, "Lyrewave did not answer in time"},
        {-3, unavailable, "Lyrewave is not reachable"},   {-5, unavailable, "Lyrewave is not reachable"},
        {1, unavailable, "Lyrewave is not reachable"},
    };
    for (const auto& [status, code, message] : cases)
        EXPECT_EQ(HistoryXPCResponse::transportFailure("q", status),
                  (HistoryXPCResponse{.requestId = "q", .error = code, .message = std::string(message)}));

    const auto success = HistoryXPCResponse::success("q", toBytes(R"({"rows":[]})"));
    // The body travels as Base64 text inside the JSON: the 11 bytes of the empty result become 16
    // characters.
    EXPECT_EQ(encoded(success), R"({"body":"eyJyb3dzIjpbXX0=","requestId":"q"})");
    EXPECT_EQ(decoded<HistoryXPCResponse>(encoded(success)), success);

    EXPECT_EQ(
        decoded<HistoryXPCResponse>(R"({"requestId":"q","error":"timeout","message":"late","body":null})"),
        HistoryXPCResponse::failure("q", timeout, "late"));
    // Refused in turn for an unknown error code, a body that is not Base64 and a missing request
    // id.
    for (const auto* json : {R"({"requestId":"q","error":"busy","message":"m"})",
                             R"({"requestId":"q","body":"%%"})", R"({"error":"timeout"})"})
        EXPECT_EQ(decoded<HistoryXPCResponse>(json), std::nullopt) << json;

    EXPECT_EQ(HistoryQueryFailure(timeout, "a"), HistoryQueryFailure(timeout, "a"));
    EXPECT_NE(HistoryQueryFailure(timeout, "a"), HistoryQueryFailure(unavailable, "a"));
}

} // namespace
} // namespace lyrewave::test
