/*
 * Feeds listening-history JSON, mostly held in memory, to a responder and checks its totals, its
 * refusals and its answers behind a message port client. The helpers carry the flow: `history`
 * wraps a list of days in a complete document, `responder` parses it in a calendar's zone, and
 * `totals` asks for one grouping over a window of dates. Many expected rows are worked out from
 * the fixed numbers in `history`, so a change there moves the expectations of several tests. The
 * last test also writes files, because the second responder it plugs in answers from a folder.
 */
#include "LyrewaveKit/Film/Staging/FilmHistoryResponder.h"
#include "LyrewaveKit/Film/Staging/FilmResponders.h"
#include "LyrewaveKit/KitMessages/MessagePortClient.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave {
namespace {

namespace Key = HistoryTotalsKeyCase;

const Calendar utc = *Calendar::inTimeZone("UTC");

// `extra` lands just before the closing brace, so it must begin with a comma. It may repeat a key
// that is already there, in which case the later value is the one that counts. The day "2026-9-26"
// has no zero padding, and its rows come back in that same spelling.
std::string history(std::string_view days, std::string_view extra = "") {
    return R"({"days": )" + std::string(days) + R"(,
        "dailyPlays": {"2026-09-25": 4, "2026-9-26": 6, "2026-09-24": 2},
        "hourlyProfile": [1, 2, 3],
        "weekdayProfile": [70, 10, 20, 30, 40, 50, 60],
        "genresByDay": {"2026-09-25": [{"genre": "rock", "plays": 2}, {"genre": "jazz", "plays": 3},
                                       {"genre": "rock", "plays": 1}],
                        "2026-9-26": [{"genre": "ambient", "plays": 3}]},
        "secondsPerPlay": 200.5)" +
           std::string(extra) + "}";
}

FilmHistoryResponder responder(std::string_view json, const Calendar& calendar = utc) {
    return FilmHistoryResponder(asBytes(json), calendar);
}

// With no hour given, the result is the first moment of the day in that zone, which is what
// `lastDay` is compared with.
Date day(int year, int month, int dayOfMonth, const Calendar& calendar = utc) {
    return calendar.date({.year = year, .month = month, .day = dayOfMonth});
}

std::vector<HistoryTotalsRow> totals(const FilmHistoryResponder& film, HistoryGrouping groupBy, Date from,
                                     Date to, std::optional<std::int64_t> limit = {}) {
    return film.totals({.from = from, .to = to, .groupBy = groupBy, .limit = limit});
}

TEST(FilmHistoryResponder, RefusesDayKeysThatAreNoRealDate) {
    // All of these fail while the responder is being built, before any query. "2026-02-30" has the
    // right shape but names no day of the calendar, so checking the digits alone would let it
    // through. An empty list is refused as well, which means that a responder that was built has a
    // last day to give.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(["2026-09"])", "$: bad day 2026-09"},           {R"(["2026/09/26"])", "$: bad day 2026/09/26"},
        {R"(["2026-02-30"])", "$: bad day 2026-02-30"},     {R"(["2026-13-01"])", "$: bad day 2026-13-01"},
        {R"(["2026-09-26-1"])", "$: bad day 2026-09-26-1"}, {"[]", "$: history.json has no days"}};
    for (const auto& [days, message] : cases) {
        try {
            (void)responder(history(days));
            // Reached only if nothing was thrown, so a key accepted by mistake fails the test
            // instead of passing silently.
            ADD_FAILURE() << days;
        } catch (const JsonError& error) {
            EXPECT_STREQ(error.what(), std::string(message).c_str());
            EXPECT_EQ(error.kind(), JsonError::Kind::dataCorrupted);
        }
    }
    // Repeated hyphens are tolerated, and this reads as 2026, 9 and 26, whereas the fourth number
    // in "2026-09-26-1" above is refused.
    EXPECT_NO_THROW((void)responder(history(R"(["2026--9--26"])")));
    // A valid list of days is not enough: the tables that `history` adds cannot all be left out.
    EXPECT_THROW((void)responder(R"({"days": ["2026-09-26"]})"), JsonError);
    // Given a path, the constructor itself reads the file, and a missing one is reported as a file
    // error rather than a JSON error.
    EXPECT_THROW(FilmHistoryResponder(test::scratchFolder() / "none.json", utc), FileError);
}

TEST(FilmHistoryResponder, AnswersTotalsOfTheDaysInTheWindowInListOrder) {
    // The days are out of date order, and 2026-09-23 has no entry in any table.
    const auto film = responder(history(R"(["2026-09-25", "2026-9-26", "2026-09-24", "2026-09-23"])"));
    // The last day is the last one listed, 23 September, and not the latest date, which is the
    // 26th.
    EXPECT_EQ(film.lastDay(), day(2026, 9, 23));
    const Date from = day(2026, 9, 23);
    const Date to = day(2026, 9, 27);

    // Seconds are plays times 200.5: 4 gives 802, 6 gives 1203 and 2 gives 401. The day without
    // plays gets no row.
    EXPECT_EQ(totals(film, HistoryGrouping::day, from, to),
              (std::vector<HistoryTotalsRow>{{Key::Day{"2026-09-25"}, 4, 802},
                                             {Key::Day{"2026-9-26"}, 6, 1203},
                                             {Key::Day{"2026-09-24"}, 2, 401}}));
    // The end of the window is exclusive. Stopping at the start of the 26th leaves 4 + 2 = 6
    // plays; counting the 26th would make 12.
    EXPECT_EQ(totals(film, HistoryGrouping::overall, from, day(2026, 9, 26)),
              (std::vector<HistoryTotalsRow>{{Key::Overall{}, 6, 1203}}));
    // There is a row for each entry of the hourly profile, three here, and the list is not filled
    // up to 24.
    EXPECT_EQ(totals(film, HistoryGrouping::hour, from, to).size(), 3U);
    // Monday first; Sunday takes the file's first entry.
    std::vector<std::int64_t> weekdays;
    for (const auto& row : totals(film, HistoryGrouping::weekday, from, to)) {
        // `weekdays` does not hold this row yet, so its size plus one is the number expected: 1
        // for the first row, 7 for the last. Pushing before this check would make each expectation
        // one too high.
        EXPECT_EQ(std::get<Key::Weekday>(row.key).weekday, static_cast<std::int64_t>(weekdays.size()) + 1);
        weekdays.push_back(row.plays);
    }
    EXPECT_EQ(weekdays, (std::vector<std::int64_t>{10, 20, 30, 40, 50, 60, 70}));
    // Plays are added up per genre across the days. Rock has 2 + 1 = 3 on one day, which ties it
    // with jazz and ambient, and the tie is settled by name.
    EXPECT_EQ(totals(film, HistoryGrouping::genre, from, to),
              (std::vector<HistoryTotalsRow>{{Key::Genre{"ambient"}, 3, 601.5},
                                             {Key::Genre{"jazz"}, 3, 601.5},
                                             {Key::Genre{"rock"}, 3, 601.5}}));
    EXPECT_TRUE(totals(film, HistoryGrouping::artist, from, to).empty());

    // A window without days.
    const Date empty = day(2027, 1, 1);
    // The hourly and weekday profiles carry no dates, yet they are answered only if at least one
    // listed day falls inside the window.
    EXPECT_TRUE(totals(film, HistoryGrouping::hour, empty, empty + 86400).empty());
    EXPECT_TRUE(totals(film, HistoryGrouping::weekday, empty, empty + 86400).empty());
    // Unlike the other groupings, the overall one still gives a row when there are no days, with
    // zero plays and zero seconds.
    EXPECT_EQ(totals(film, HistoryGrouping::overall, empty, empty + 86400),
              (std::vector<HistoryTotalsRow>{{Key::Overall{}, 0, 0}}));

    // The second `weekdayProfile` replaces the seven entries from `history`. Six entries cannot be
    // matched to weekdays, so the answer is empty rather than partial.
    const auto sixWeekdays =
        responder(history(R"(["2026-09-25"])", R"(, "weekdayProfile": [1, 2, 3, 4, 5, 6])"));
    EXPECT_TRUE(totals(sixWeekdays, HistoryGrouping::weekday, from, to).empty());
}

TEST(FilmHistoryResponder, CutsGenresToTheQueryLimit) {
    std::string genres;
    // Starting at 10000 keeps all the names the same length, so text order equals number order and
    // the second of the tied genres is g10001. The comma is skipped before the first entry because
    // JSON allows none there.
    for (int i = 0; i < 1200; ++i)
        genres += (i ? "," : "") + (R"({"genre": "g)" + std::to_string(10000 + i) + R"(", "plays": 1})");
    const auto film = responder(R"({"days": ["2026-09-25"], "dailyPlays": {}, "hourlyProfile": [],
        "weekdayProfile": [], "secondsPerPlay": 1, "genresByDay": {"2026-09-25": [)" +
                                genres + "]}}");
    const Date from = day(2026, 9, 25);
    // Without a limit the answer stops at 50 genres. The window is one second long but still holds
    // the whole day, because a day counts by its first moment.
    EXPECT_EQ(totals(film, HistoryGrouping::genre, from, from + 1).size(), 50U);
    // A limit above 1000 is lowered to 1000, although 1200 genres are there to give.
    EXPECT_EQ(totals(film, HistoryGrouping::genre, from, from + 1, 5000).size(), 1000U);
    EXPECT_EQ(std::get<Key::Genre>(totals(film, HistoryGrouping::genre, from, from + 1, 2)[1].key).name,
              "g10001");
}

TEST(FilmHistoryResponder, SaturatesPlaysAddedUpFromTheFile) {
    // Both the daily plays and the genre plays start at the largest 64-bit count, so one more
    // addition would overflow a signed integer. Genre "a" reaches the limit twice: within the
    // first day, by the 9, and again when the second day is added.
    const auto film = responder(R"({"days": ["2026-09-25", "2026-09-26"],
        "dailyPlays": {"2026-09-25": 9223372036854775807, "2026-09-26": 5}, "hourlyProfile": [],
        "weekdayProfile": [], "secondsPerPlay": 0,
        "genresByDay": {"2026-09-25": [{"genre": "a", "plays": 9223372036854775807}, {"genre": "a", "plays": 9}],
                        "2026-09-26": [{"genre": "a", "plays": 9223372036854775807}]}})");
    EXPECT_EQ(film.allTimePlays(), INT64_MAX);
    const Date from = day(2026, 9, 25);
    EXPECT_EQ(totals(film, HistoryGrouping::overall, from, from + 3 * 86400)[0].plays, INT64_MAX);
    EXPECT_EQ(totals(film, HistoryGrouping::genre, from, from + 3 * 86400)[0].plays, INT64_MAX);
}

TEST(FilmHistoryResponder, ReadsDaysInTheCalendarsZoneAcrossClockChanges) {
    // Chile's clocks went forward at midnight on 2026-09-06: that day begins at 01:00 and lasts 23 hours.
    const Calendar santiago = *Calendar::inTimeZone("America/Santiago");
    const auto film = responder(history(R"(["2026-09-06", "2026-09-07"])"), santiago);
    const auto inUTC = responder(history(R"(["2026-09-06", "2026-09-07"])"));
    // Confirms the premise of the test: the rest relies on zone data that contains this clock
    // change.
    EXPECT_EQ(day(2026, 9, 7, santiago) - day(2026, 9, 6, santiago), 23 * 3600.0);
    EXPECT_EQ(film.lastDay(), day(2026, 9, 7, santiago));
    // The same window holds a day in Santiago and none in UTC.
    const Date from = day(2026, 9, 6, santiago);
    // This one-second window starts at 01:00 in Santiago, which is 04:00 UTC. The UTC day began
    // four hours earlier and the next is twenty hours away, so neither starts inside it.
    EXPECT_EQ(totals(film, HistoryGrouping::hour, from, from + 1).size(), 3U);
    EXPECT_TRUE(totals(inUTC, HistoryGrouping::hour, from, from + 1).empty());
}

TEST(FilmHistoryResponder, AnswersThroughTheMessagePortClientsLocalHooks) {
    const Path folder = test::scratchFolder() / "film";
    test::writeFile(folder / "data/user.getTopAlbums.7day.json",
                    R"({"topalbums": {"album": [{"name": "a"}]}})");
    // `windowPlays` and `since` are extra keys that the info query below reports.
    const auto film = std::make_shared<FilmHistoryResponder>(
        asBytes(history(R"(["2026-09-25"])", R"(, "windowPlays": 42, "since": 1700000000.5)")), utc);
    const auto lastFm = std::make_shared<FilmLastFmResponder>(folder);

    MessagePortClient client;
    client.setLocalResponder(FilmResponders::film(film, lastFm));
    const HistoryXPCResponse info =
        test::await(client.historyQuery({.requestId = "i", .query = HistoryQueryCase::Info{}}));
    // The plays are the 42 of `windowPlays`, not the 4 of the listed day, and the half second of
    // `since` survives as .500. Bytes are compared here, so key order and spacing count.
    EXPECT_EQ(info, HistoryXPCResponse::success(
                        "i", toBytes(R"({"plays":42,"since":"2023-11-14T22:13:20.500Z"})")));
    const auto recentPlays = test::await(client.historyQuery(
        {.requestId = "r", .query = HistoryQueryCase::Recent{{.limit = 3, .before = Date::since1970(5)}}}));
    // Recent plays come back as an empty list, not as an error, even though the history has plays.
    EXPECT_EQ(recentPlays, HistoryXPCResponse::success("r", toBytes(R"({"plays":[]})")));

    const auto top = test::await(
        client.lastFmCall({.requestId = "c", .method = "user.getTopAlbums", .params = {{"period", "7day"}}}));
    ASSERT_TRUE(top.data);
    // Parsed values are compared, so spacing in the saved file does not matter.
    EXPECT_EQ(Json::parse(*top.data), Json::parse(asBytes(R"({"topalbums": {"album": [{"name": "a"}]}})")));
    const auto refused = test::await(
        client.lastFmCall({.requestId = "c", .method = "user.getTopAlbums", .params = {{"period", "/etc"}}}));
    EXPECT_EQ(refused.errorMessage, "film: no saved answer for user.getTopAlbums?period=/etc");
    // A count at the 64-bit limit stays there when a scrobble lands; one beyond it stays as saved.
    test::writeFile(folder / "data/user.getInfo.json",
                    R"({"user": {"playcount": 9223372036854775807, "track_count": 1e20}})");
    test::writeFile(folder / "data/user.getRecentTracks.json",
                    R"({"recenttracks": {"@attr": {"total": "1e20"}, "track": []}})");
    // The client is already set up when these files are written and the scrobble lands, and the
    // calls below see both without a new client.
    lastFm->land({"T", "A", "L"}, Date::since1970(1000));
    const auto account = test::await(client.lastFmCall({.requestId = "u", .method = "user.getInfo"}));
    ASSERT_TRUE(account.data);
    EXPECT_EQ(*Json::parse(*account.data).find("user")->find("playcount"), Json(INT64_MAX));
    const auto recent = test::await(client.lastFmCall({.requestId = "t", .method = "user.getRecentTracks"}));
    ASSERT_TRUE(recent.data);
    EXPECT_EQ(*Json::parse(*recent.data).find("recenttracks")->find("@attr")->find("total"), Json("1e20"));
    EXPECT_EQ(
        test::await(client.lastFmImage({.requestId = "m", .url = "https://img.example/x.png"})).errorMessage,
        "film: image not cached");
}

} // namespace
} // namespace lyrewave
