/*
 * Checks the calendar grid behind the activity chart: which days it spans, how scrobbles fall into
 * them and how counts become levels. Days come from `dayStarts`, `dailyCounts` sorts dates into
 * them, and `build` or `fromScrobbleDates` turns the counts into days with a level. The cases work
 * in real time zones, because days that last 23 or 25 hours break arithmetic in fixed seconds. A
 * day's count may also be absent, which means unknown and differs from zero.
 */
#include "LyrewaveKit/LastFm/ScrobbleActivity.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lyrewave::test {
namespace {

Calendar zone(std::string_view identifier, int firstWeekday) {
    return Calendar::inTimeZone(identifier).value().withFirstWeekday(firstWeekday);
}

// Noon by default, an hour that exists on every date used here, whereas midnight can be skipped
// when clocks change.
Date local(const Calendar& calendar, int year, int month, int day, int hour = 12) {
    return calendar.date({.year = year, .month = month, .day = day, .hour = hour});
}

TEST(ScrobbleActivity, SpansSevenWeeksFromTheCalendarsFirstWeekdayToToday) {
    const Calendar warsaw = zone("Europe/Warsaw", Calendar::monday);
    const Date wednesday = local(warsaw, 2026, 3, 4);
    const auto days = ScrobbleActivity::dayStarts(wednesday, warsaw);
    // Six full weeks and the current one up to today: 42 days from Monday 19 January to Sunday 1
    // March, then Monday to Wednesday.
    ASSERT_EQ(days.size(), 45U);
    EXPECT_EQ(days.front(), local(warsaw, 2026, 1, 19, 0));
    EXPECT_EQ(warsaw.weekday(days.front()), Calendar::monday);
    EXPECT_EQ(days.back(), warsaw.startOfDay(wednesday));
    const auto sundays = ScrobbleActivity::dayStarts(wednesday, warsaw.withFirstWeekday(Calendar::sunday));
    EXPECT_EQ(warsaw.weekday(sundays.front()), Calendar::sunday);
}

TEST(ScrobbleActivity, KeepsEveryDayAndTodayWhereSummerTimeBeginsOrEnds) {
    // Santiago skips midnight when its clocks go forward: that day begins at 01:00, the next at 00:00.
    const std::tuple<std::string_view, Date, std::string_view> cases[] = {
        {"America/Santiago", local(zone("America/Santiago", 1), 2025, 9, 20), "2025-09-07"},
        {"America/Santiago", local(zone("America/Santiago", 1), 2026, 4, 20), "2026-04-05"},
        {"Europe/Warsaw", local(zone("Europe/Warsaw", 1), 2026, 4, 8), "2026-03-29"},
        {"Europe/Warsaw", local(zone("Europe/Warsaw", 1), 2025, 11, 5), "2025-10-26"},
    };
    for (const auto& [identifier, now, changeDay] : cases) {
        // The calendars in the table start their week on another day, but they only turn a local
        // date into an instant, which the first weekday does not affect.
        const Calendar calendar = zone(identifier, Calendar::monday);
        const auto days = ScrobbleActivity::dayStarts(now, calendar);
        // The shortest grid has 42 + 1 days, when today is itself the first weekday, as Monday 20
        // April 2026 is.
        ASSERT_GE(days.size(), 43U) << identifier;
        EXPECT_EQ(days.back(), calendar.startOfDay(now)) << identifier;
        bool sawChange = false;
        for (std::size_t index = 0; index < days.size(); ++index) {
            const auto parts = calendar.components(days[index]);
            sawChange |= calendar.formatted(days[index], "yyyy-MM-dd") == changeDay;
            // Stepping by 86400 seconds would leave later days starting at 23:00 or 01:00 after a
            // change. Only Santiago may show a start at 01:00.
            EXPECT_TRUE(parts.hour == 0 || (parts.hour == 1 && identifier == "America/Santiago"))
                << identifier << " " << calendar.formatted(days[index], "yyyy-MM-dd HH:mm");
            // Each start must be one calendar day after the last, so that no day is skipped or
            // listed twice around the change.
            if (index > 0)
                EXPECT_EQ(calendar.startOfDay(days[index - 1], 1), days[index]) << identifier;
        }
        EXPECT_TRUE(sawChange) << identifier;

        // A scrobble at noon of each day lands on that day, today's included.
        std::vector<Date> noons;
        for (const Date day : days)
            noons.push_back(day + 11 * 3600.0);
        const ScrobbleActivity activity = ScrobbleActivity::fromScrobbleDates(noons, now, calendar, true);
        EXPECT_EQ(activity.totalCount(), static_cast<std::int64_t>(days.size())) << identifier;
        for (const auto& day : activity.days)
            EXPECT_EQ(day.count, 1) << identifier;
    }
}

TEST(ScrobbleActivity, CountsTheRangeInclusiveAndRanksDaysIntoLevels) {
    const Calendar warsaw = zone("Europe/Warsaw", Calendar::monday);
    const Date now = local(warsaw, 2026, 3, 4);
    const Date start = ScrobbleActivity::startDate(now, warsaw);
    // Both ends of the range count, while one second beyond either is dropped. The result is keyed
    // by the start of the day and has no entry for days without scrobbles, hence two entries.
    const auto counts = ScrobbleActivity::dailyCounts({start, now, now + 1, start - 1}, now, warsaw);
    EXPECT_EQ(counts.at(start), 1);
    EXPECT_EQ(counts.at(*warsaw.startOfDay(now)), 1);
    EXPECT_EQ(counts.size(), 2U);

    const auto days = ScrobbleActivity::dayStarts(now, warsaw);
    // The expected levels follow the share of active days with a count no higher than the day's
    // own, in quarters. Of the counts 1, 2, 2 and 5, a 1 covers one of four and gets level 1, each
    // 2 covers three and gets level 3, and the 5 covers all four and gets level 4.
    const std::map<Date, std::int64_t> active{{days[1], 1}, {days[2], 2}, {days[3], 2}, {days[4], 5}};
    const ScrobbleActivity ranked = ScrobbleActivity::build(days, active, std::nullopt);
    EXPECT_EQ(ranked.days[0], (ScrobbleActivity::Day{days[0], 0, 0}));
    EXPECT_EQ(ranked.days[1].level, 1);
    EXPECT_EQ(ranked.days[2].level, 3);
    EXPECT_EQ(ranked.days[3].level, 3);
    EXPECT_EQ(ranked.days[4].level, 4);
    EXPECT_TRUE(ranked.isComplete);

    // The last argument is the newest day whose count is unknown, and the days before it are
    // unknown too. Only the counts 2 and 5 remain, so the total is 7, and the 2 now covers one of
    // two active days and gets level 2.
    const ScrobbleActivity partial = ScrobbleActivity::build(days, active, days[2]);
    EXPECT_FALSE(partial.isComplete);
    EXPECT_EQ(partial.days[2], (ScrobbleActivity::Day{days[2], std::nullopt, 0}));
    EXPECT_EQ(partial.days[3].level, 2);
    EXPECT_EQ(partial.totalCount(), 7);

    const ScrobbleActivity placeholder = ScrobbleActivity::placeholder(now, warsaw);
    EXPECT_TRUE(std::ranges::all_of(placeholder.days, [](const auto& day) { return !day.count; }));
    // An incomplete load without scrobbles says nothing of any day, so no count may appear as
    // zero.
    EXPECT_EQ(placeholder, ScrobbleActivity::fromScrobbleDates({}, now, warsaw, false));
    // A scrobble from before the grid shows that the incomplete list reaches past its first day,
    // so even that day's count is known.
    EXPECT_TRUE(ScrobbleActivity::fromScrobbleDates({start - 86400}, now, warsaw, false).days.front().count);
}

} // namespace
} // namespace lyrewave::test
