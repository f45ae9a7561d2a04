/*
 * Fixes the JSON that HistoryJSON writes for history results and the instants it reads back. Rows,
 * infos and recent plays are encoded to text and compared whole, so key order, nulls and number
 * formats all count. Encoding reports a value it cannot write by throwing, and reading an instant
 * reports bad text with an empty optional.
 */
#include "LyrewaveKit/History/HistoryJSON.h"
#include "LyrewaveKit/History/HistoryResults.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lyrewave::test {
namespace {

namespace Key = HistoryTotalsKeyCase;

std::string written(const auto& value) {
    return std::string(asText(HistoryJSON::encode(value)));
}

TEST(HistoryJSON, FlattensEachKeyIntoItsRow) {
    // The key adds its fields to those of the row and all are sorted by name, so "date" comes
    // before "plays" and "weekday" after "seconds". A missing artist or album is written as null,
    // the slash in "AC/DC" is not escaped, and the overall key adds nothing.
    const std::pair<HistoryTotalsKey, std::string_view> cases[] = {
        {Key::Day{"2026-09-11"}, R"({"date":"2026-09-11","plays":3,"seconds":1.5})"},
        {Key::Hour{23}, R"({"hour":23,"plays":3,"seconds":1.5})"},
        {Key::Weekday{0}, R"({"plays":3,"seconds":1.5,"weekday":0})"},
        {Key::Artist{"AC/DC"}, R"({"artist":"AC/DC","plays":3,"seconds":1.5})"},
        {Key::Album{"Blue", std::nullopt}, R"({"album":"Blue","artist":null,"plays":3,"seconds":1.5})"},
        {Key::Album{"Blue", "Joni"}, R"({"album":"Blue","artist":"Joni","plays":3,"seconds":1.5})"},
        {Key::Track{"River", "Joni", std::nullopt},
         R"({"album":null,"artist":"Joni","plays":3,"seconds":1.5,"title":"River"})"},
        {Key::Genre{"Folk"}, R"({"genre":"Folk","plays":3,"seconds":1.5})"},
        {Key::Overall{}, R"({"plays":3,"seconds":1.5})"},
    };
    for (const auto& [key, json] : cases)
        EXPECT_EQ(written(HistoryTotalsRow{key, 3, 1.5}), json);
    EXPECT_EQ(written(HistoryTotalsResult{}), R"({"rows":[]})");
}

TEST(HistoryJSON, WritesAbsentValuesAsNullAndInstantsWithMilliseconds) {
    // Null is written out here, whereas the XPC coding of a query leaves an absent field out.
    EXPECT_EQ(written(HistoryInfo{std::nullopt, 4}), R"({"plays":4,"since":null})");
    EXPECT_EQ(written(HistoryInfo{Date::since1970(0), 4}),
              R"({"plays":4,"since":"1970-01-01T00:00:00.000Z"})");
    // The seconds are midnight UTC on 4 January 2026 and a quarter, hence ".250Z". Album and
    // duration stay unset to come out as null.
    const HistoryRecentPlay play{.startedAt = Date::since1970(1'767'484'800.25),
                                 .title = "River",
                                 .artist = "Joni",
                                 .seconds = 240,
                                 .player = "appleMusic",
                                 .listened = true};
    EXPECT_EQ(
        written(HistoryRecentResult{{play}}),
        R"({"plays":[{"album":null,"artist":"Joni","duration":null,"listened":true,"player":"appleMusic",)"
        R"("seconds":240,"skipped":false,"startedAt":"2026-01-04T00:00:00.250Z","title":"River"}]})");
}

TEST(HistoryJSON, RefusesANumberThatIsNotFinite) {
    // JSON has no way to write NaN or infinity, so encoding throws instead of producing text that
    // no reader accepts.
    EXPECT_THROW(std::ignore = HistoryJSON::encode(HistoryTotalsRow{Key::Overall{}, 1, NAN}), JsonError);
    HistoryRecentPlay play{.duration = INFINITY};
    EXPECT_THROW(std::ignore = HistoryJSON::encode(play), JsonError);
}

TEST(HistoryJSON, ReadsInstantsWithOrWithoutAFraction) {
    const Date date = Date::since1970(1'767'484'800);
    // A zone is required, but it need not be UTC: 01:00:00.5 at +01:00 is half a second past
    // midnight UTC.
    const std::pair<std::string_view, std::optional<Date>> cases[] = {
        {"2026-01-04T00:00:00Z", date},
        {"2026-01-04T00:00:00.000Z", date},
        {"2026-01-04T01:00:00.5+01:00", date + 0.5},
        {"2026-01-04", std::nullopt},
        {"2026-01-04T00:00:00", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(HistoryJSON::date(text), expected) << text;
    EXPECT_EQ(HistoryJSON::string(date + 0.5), "2026-01-04T00:00:00.500Z");
}

} // namespace
} // namespace lyrewave::test
