/*
 * Checks how far the pages' clock is shifted so that it runs just after the newest saved scrobble,
 * and how that shift is written into a script. The shift is tested first with dates passed in and
 * then with both dates read from a data folder. The later tests cover the step from anchors to
 * selectors, the scripts built for the widget pages, and the mapping of page rectangles onto the
 * stage.
 */
#include "LyrewaveKit/Film/Direction/FilmScript.h"
#include "LyrewaveKit/Film/Staging/FilmDataError.h"
#include "LyrewaveKit/Film/Staging/FilmPageClock.h"
#include "LyrewaveKit/Film/Staging/FilmWidgetAnchors.h"
#include "LyrewaveKit/Film/Staging/FilmWidgetPage.h"
#include "Platform/Coding/Json.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lyrewave {
namespace {

const Calendar utc = *Calendar::inTimeZone("UTC");

Date at(const Calendar& calendar, int day, int hour, int minute, int second = 0) {
    return calendar.date(
        {.year = 2026, .month = 9, .day = day, .hour = hour, .minute = minute, .second = second});
}

// Takes any callable and returns the message of a clock mismatch, or nothing if the call succeeds.
// Other exceptions pass through and fail the test.
std::optional<std::string> mismatch(auto&& shift) {
    try {
        (void)shift();
    } catch (const FilmDataError& error) {
        EXPECT_EQ(error.kind(), FilmDataError::Kind::clockMismatch);
        return error.what();
    }
    return std::nullopt;
}

TEST(FilmPageClock, LeadsTheNewestScrobbleWithinTheLastDay) {
    const Date now = at(utc, 30, 12, 0);
    const Date lastDay = at(utc, 26, 0, 0);
    // The usual lead is three minutes, so 20:30 gives 20:33. From 23:58:30 that would pass
    // midnight, so the clock is held at 23:59. A scrobble at 23:59:30 is already later than that,
    // and the clock goes one second past it.
    const std::pair<Date, Date> cases[] = {
        {at(utc, 26, 20, 30), at(utc, 26, 20, 33)},
        {at(utc, 26, 23, 58, 30), at(utc, 26, 23, 59)},
        {at(utc, 26, 23, 59, 30), at(utc, 26, 23, 59, 31)},
    };
    // The result is the number of seconds to add to `now`. It is negative here: 20:33 on the 26th
    // lies three days, 15 hours and 27 minutes before noon on the 30th.
    for (const auto& [newest, target] : cases)
        EXPECT_EQ(FilmPageClock::shift(now, newest, lastDay, utc), target - now);

    EXPECT_EQ(mismatch([&] { return FilmPageClock::shift(now, at(utc, 25, 20, 30), lastDay, utc); }),
              "the newest saved scrobble (2026-09-25 20:30:00 +0000) is not on history.json's last day "
              "(2026-09-26 00:00:00 +0000); fetch both again");
}

TEST(FilmPageClock, EndsTheDayByTheCalendarNotByTwentyFourHours) {
    // Santiago's clocks go forward on the night of 6 September: the day begins at 01:00, and the next
    // at midnight, 23 hours later.
    const Calendar santiago = *Calendar::inTimeZone("America/Santiago");
    const Date lastDay = *santiago.startOfDay(at(santiago, 6, 12, 0));
    const Date newest = at(santiago, 6, 23, 58, 30);
    // From 23:58:30 it is 30 seconds to 23:59. Ending the day 24 hours after its 01:00 start would
    // put the end at 01:00 on the 7th and allow the full 180 seconds.
    EXPECT_EQ(FilmPageClock::shift(newest, newest, lastDay, santiago), 30);
    // The newest scrobble is now an hour earlier and far enough from midnight for the full lead:
    // 180 - 3600 = -3420.
    EXPECT_EQ(FilmPageClock::shift(newest, newest - 3600, lastDay, santiago), FilmPageClock::lead - 3600);
}

TEST(FilmPageClock, ReadsBothDatesFromTheDataFolder) {
    const Path data = test::scratchFolder() / "film data";
    const Date now = at(utc, 30, 12, 0);
    // Neither file exists yet, and the missing history is reported as a file error.
    EXPECT_THROW((void)FilmPageClock::shift(now, data, utc), FileError);

    test::writeFile(data / "data/history.json", R"({"days": ["2026-09-25", "2026-09-26"], "dailyPlays": {},
        "hourlyProfile": [], "weekdayProfile": [], "genresByDay": {}, "secondsPerPlay": 200})");
    // With the history in place, missing scrobbles count as a clock mismatch instead, and the
    // message names the file to look for.
    EXPECT_EQ(mismatch([&] { return FilmPageClock::shift(now, data, utc); }),
              "no saved scrobbles in data/user.getRecentTracks.json to set the pages' clock by");

    const Date newest = at(utc, 26, 20, 30);
    test::writeFile(data / "data/user.getRecentTracks.json",
                    R"({"recenttracks": {"track": [{"date": {"uts": ")" +
                        std::to_string(static_cast<std::int64_t>(newest.secondsSince1970)) + R"("}}]}})");
    EXPECT_EQ(FilmPageClock::shift(now, data, utc), (newest + 180) - now);
}

TEST(FilmPageClock, WritesTheShiftInWholeMillisecondsHalvesAwayFromZero) {
    // 0.0625 seconds are exactly 62.5 milliseconds, a true half in binary, so this tests the
    // rounding itself. Negative zero is written without its sign. 9.3e15 seconds would exceed the
    // 64-bit range once multiplied by 1000, while 9.2e15 still fits.
    const std::pair<double, std::optional<std::string>> cases[] = {
        {0.0625, "63"},
        {-0.0625, "-63"},
        {-2.5, "-2500"},
        {0, "0"},
        {-0.0, "0"},
        {NAN, std::nullopt},
        {INFINITY, std::nullopt},
        {9.3e15, std::nullopt},
        {9.2e15, "9200000000000000000"},
    };
    for (const auto& [shift, milliseconds] : cases) {
        const auto script = FilmPageClock::script(shift);
        // Stops the test unless both are present or both absent, so `milliseconds` can be read
        // below whenever there is a script.
        ASSERT_EQ(script.has_value(), milliseconds.has_value()) << shift;
        if (script)
            EXPECT_TRUE(script->contains("const offset = " + *milliseconds + ";")) << *script;
    }
}

TEST(FilmWidgetAnchors, MeasuresOnlyWidgetPageAnchorsAndTriesTheLegendAfterABandLabel) {
    // Relies on the built-in script having shots with these two ids, as the result is used without
    // a check.
    const FilmShot& trends = *FilmScript::builtIn().shot("06-genre-trends");
    const auto anchors = FilmWidgetAnchors::anchors(trends);
    ASSERT_EQ(anchors.size(), 2U);
    EXPECT_EQ(anchors[0], FilmAnchor::genreTrendsBand(1));
    EXPECT_TRUE(FilmWidgetAnchors::anchors(*FilmScript::builtIn().shot("08-status-bar")).empty());

    // Only a ranked band label of GenreTrends gets a legend entry as its second choice. The
    // title's class merely begins with the same text, and the Charts label belongs to another
    // widget, so each keeps its single selector. An anchor without a selector gives none.
    const std::pair<FilmAnchor, std::vector<std::string>> cases[] = {
        {{"widget.GenreTrends.band-1", R"(.band-label[data-rank="1"])"},
         {R"(.band-label[data-rank="1"])", R"(.legend-item[data-rank="1"])"}},
        {{"widget.GenreTrends.title", ".band-label-title"}, {".band-label-title"}},
        {{"widget.Charts.band-1", ".band-label[x]"}, {".band-label[x]"}},
        {{"widget.Activity.day-23", R"([data-day="23"])"}, {R"([data-day="23"])"}},
        {{"widget.Activity.day-23", std::nullopt}, {}},
    };
    for (const auto& [anchor, selectors] : cases)
        EXPECT_EQ(FilmWidgetAnchors::selectors(anchor), selectors) << anchor.name;

    // The name is the part between "widget." and the next dot, so "widget.Charts", which has no
    // further part, gives nothing.
    EXPECT_EQ(FilmWidgetAnchors::bundle("widget.Charts.row-1"), "Charts");
    EXPECT_EQ(FilmWidgetAnchors::bundle("widget.Charts"), std::nullopt);
    EXPECT_EQ(FilmWidgetAnchors::bundle("stage.center"), std::nullopt);
    EXPECT_EQ(FilmWidgetAnchors::bundle("popover.loveButton"), std::nullopt);
}

TEST(FilmWidgetAnchors, WritesSelectorsWithEscapedSlashesAndMapsPageRectanglesOntoTheStage) {
    // Escaping the slash keeps "</script>" from ending a script element that holds this text, and
    // JavaScript reads "\/" as a plain slash.
    const std::string script = FilmWidgetAnchors::script({"a[href=\"/x\"]", "</script>"});
    EXPECT_TRUE(script.contains(R"(const selectors = ["a[href=\"\/x\"]","<\/script>"];)")) << script;

    // Both rectangles of the mapping are the same size, so 30 by 40 stays as it is and only the
    // origin moves: 500 + 10 becomes 190, which is 320 less, and 300 + 20 becomes 140, which is
    // 180 less.
    const FilmScreenMapping mapping({0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1080);
    EXPECT_EQ(FilmWidgetAnchors::stageRect({10, 20, 30, 40}, {500, 300, 400, 480}, mapping),
              (FilmRect{190, 140, 30, 40}));
}

TEST(FilmWidgetPage, ChoosesTheCardOrTheGeneralReadinessScript) {
    // The general script is the same whatever the widget's name or the flag, while for "Vinyl" the
    // flag ends up in the text.
    EXPECT_EQ(FilmWidgetPage::readinessScript("GenreTrends", true),
              FilmWidgetPage::readinessScript("Activity", false));
    EXPECT_TRUE(FilmWidgetPage::readinessScript("Vinyl", true).contains("const requiresArtwork = true;"));
    EXPECT_TRUE(FilmWidgetPage::readinessScript("Vinyl", false).contains("const requiresArtwork = false;"));
    EXPECT_FALSE(FilmWidgetPage::readinessScript("Vinyl", true).contains("#feed"));
    // Only the step from off to on counts; the other three combinations are false.
    EXPECT_TRUE(FilmWidgetPage::turnedOn(false, true));
    EXPECT_FALSE(FilmWidgetPage::turnedOn(true, true));
    EXPECT_FALSE(FilmWidgetPage::turnedOn(false, false));
    EXPECT_FALSE(FilmWidgetPage::turnedOn(true, false));
}

} // namespace
} // namespace lyrewave
