/*
 * Checks the fixed listening figures of ScreenshotStatsSeed: the plays of each day, the totals for
 * a range and a grouping, and the encoded replies built from them. The helpers make dates in 2026
 * and a query from two of them, and playsOf reduces the returned rows to their play counts. Day
 * ranges take in their start and leave out their end. The expected numbers are written out, so a
 * changed seed figure has to be changed here as well.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotStatsSeed.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"

#include <gmock/gmock.h>

#include <numeric>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;
namespace Key = HistoryTotalsKeyCase;

const Calendar warsaw = Calendar::inTimeZone("Europe/Warsaw").value();

Date local(int month, int day, const Calendar& calendar = warsaw) {
    return calendar.date({.year = 2026, .month = month, .day = day});
}

HistoryTotalsQuery query(HistoryGrouping grouping, Date from, Date to,
                         std::optional<std::int64_t> limit = {}) {
    return {.from = from, .to = to, .groupBy = grouping, .limit = limit};
}

// Also checks every row it passes over: a play is worth 228 seconds, so 13 plays must come with
// 2964 seconds.
std::vector<std::int64_t> playsOf(const std::vector<HistoryTotalsRow>& rows) {
    std::vector<std::int64_t> plays;
    for (const auto& row : rows) {
        plays.push_back(row.plays);
        EXPECT_EQ(row.seconds, static_cast<double>(row.plays) * 228);
    }
    return plays;
}

TEST(ScreenshotStatsSeed, GeneratesTheSameDaysOnEveryMachine) {
    const auto days = ScreenshotStatsSeed::playsByDay(warsaw);
    // The 23 days from 9 to 31 August and 26 days of September make 49.
    ASSERT_EQ(days.size(), 49u);
    EXPECT_EQ(days.begin()->first, "2026-08-09");
    EXPECT_EQ(days.rbegin()->first, "2026-09-26");
    std::vector<std::int64_t> plays;
    for (const auto& day : days)
        plays.push_back(day.second);
    EXPECT_THAT(std::vector(plays.begin(), plays.begin() + 7), ElementsAre(7, 12, 15, 20, 16, 18, 8));
    EXPECT_THAT(std::vector(plays.end() - 7, plays.end()), ElementsAre(13, 22, 33, 26, 19, 29, 11));
    EXPECT_EQ(days.at("2026-09-11"), 32);
    // A day without plays keeps its entry here with a zero, whereas totals by day leave it out.
    EXPECT_EQ(days.at("2026-08-26"), 0);
    EXPECT_EQ(days.at("2026-09-08"), 2);
    EXPECT_EQ(std::accumulate(plays.begin(), plays.end(), std::int64_t{0}), 757);
}

TEST(ScreenshotStatsSeed, TotalsTheLastWeek) {
    const auto byDay =
        ScreenshotStatsSeed::totals(query(HistoryGrouping::day, local(9, 20), local(9, 27)), warsaw);
    EXPECT_THAT(playsOf(byDay), ElementsAre(13, 22, 33, 26, 19, 29, 11));
    EXPECT_EQ(byDay.front().key, HistoryTotalsKey(Key::Day{"2026-09-20"}));
    EXPECT_EQ(byDay.front().seconds, 2964);

    const auto byGenre =
        ScreenshotStatsSeed::totals(query(HistoryGrouping::genre, local(9, 20), local(9, 27)), warsaw);
    // These add up to 287 while the week's days add up to 153, so the genre rows are no division
    // of the daily plays.
    EXPECT_THAT(playsOf(byGenre), ElementsAre(73, 68, 61, 43, 42));
    EXPECT_EQ(byGenre[3].key, HistoryTotalsKey(Key::Genre{"Trip-Hop"}));
    EXPECT_THAT(playsOf(ScreenshotStatsSeed::totals(
                    query(HistoryGrouping::genre, local(9, 20), local(9, 27), 2), warsaw)),
                ElementsAre(73, 68));
}

TEST(ScreenshotStatsSeed, SelectsDaysByTheirStartInTheRange) {
    using enum HistoryGrouping;
    const auto plays = [](HistoryGrouping grouping, Date from, Date to) {
        return playsOf(ScreenshotStatsSeed::totals(query(grouping, from, to), warsaw));
    };
    EXPECT_EQ(plays(day, local(8, 25), local(8, 29)).size(), 2u); // the 26th and 27th have no plays
    EXPECT_EQ(plays(day, local(9, 11), local(9, 12)), std::vector<std::int64_t>{32});
    // A day counts in full once its midnight is in the range, even if the range ends a second
    // before the next one.
    EXPECT_EQ(plays(day, local(9, 11), local(9, 11) + 86399), std::vector<std::int64_t>{32});
    // Starting a second late loses the 10th, and the 11th begins exactly at the excluded end.
    EXPECT_EQ(plays(day, local(9, 10) + 1, local(9, 11)), std::vector<std::int64_t>{});

    const Date before = local(7, 1);
    EXPECT_TRUE(plays(hour, before, local(8, 9)).empty());
    EXPECT_TRUE(plays(day, before, local(8, 9)).empty());
    // Unlike the hour and day groupings, overall answers with one row even when the range holds no
    // seeded day.
    EXPECT_EQ(plays(overall, before, local(8, 9)), std::vector<std::int64_t>{0});
    EXPECT_EQ(plays(overall, before, local(12, 1)), std::vector<std::int64_t>{757});
    // One day's range still gives 24 rows, and hours without plays stay in as zeros.
    EXPECT_THAT(
        plays(hour, local(9, 1), local(9, 2)),
        ElementsAre(7, 3, 1, 0, 0, 0, 1, 9, 18, 22, 15, 11, 12, 10, 9, 10, 12, 16, 22, 30, 39, 48, 41, 20));
    for (const auto grouping : {weekday, artist, album, track})
        EXPECT_TRUE(plays(grouping, before, local(12, 1)).empty());
}

TEST(ScreenshotStatsSeed, LaysDaysOutInTheCalendarsZone) {
    const Calendar tokyo = Calendar::inTimeZone("Asia/Tokyo").value();
    // Warsaw's 20th of September starts at 7 in the morning in Tokyo, so Tokyo's days from its 20th
    // onwards are also Warsaw's.
    const auto warsawWeek =
        ScreenshotStatsSeed::totals(query(HistoryGrouping::day, local(9, 20), local(9, 27)), tokyo);
    // Tokyo's 20th began seven hours before the range does, so its 13 plays drop out and six days
    // remain.
    EXPECT_THAT(playsOf(warsawWeek), ElementsAre(22, 33, 26, 19, 29, 11));
    EXPECT_EQ(ScreenshotStatsSeed::playsByDay(tokyo), ScreenshotStatsSeed::playsByDay(warsaw));
}

TEST(ScreenshotStatsSeed, AnswersEveryKindOfQuestion) {
    const auto body = [](HistoryQueryKind kind) {
        const auto response = ScreenshotStatsSeed::response({"req-1", std::move(kind)}, warsaw);
        EXPECT_EQ(response.requestId, "req-1");
        EXPECT_FALSE(response.error || response.message);
        return std::string(asText(response.body.value()));
    };
    EXPECT_EQ(body(HistoryQueryCase::Info{}), R"({"plays":6120,"since":"2026-01-04T00:00:00.000Z"})");
    EXPECT_EQ(body(HistoryQueryCase::Recent{{.limit = 5}}), R"({"plays":[]})");
    EXPECT_EQ(body(HistoryQueryCase::Totals{query(HistoryGrouping::day, local(9, 26), local(9, 27))}),
              R"({"rows":[{"date":"2026-09-26","plays":11,"seconds":2508}]})");

    const auto wire =
        XPCCodableHelpers::encode(ScreenshotStatsSeed::response({"x", HistoryQueryCase::Info{}}, warsaw));
    // Stops here on a failed encoding, as the next line dereferences the result.
    ASSERT_TRUE(wire);
    EXPECT_TRUE(XPCCodableHelpers::decode<HistoryXPCResponse>(*wire));
}

} // namespace
} // namespace lyrewave::test
