/*
 * Checks the calendar in real time zones, above all around nights when the clocks change. A Date
 * is a point in time, while Components are what a clock in the calendar's zone shows; the tests
 * turn components into a date, step it by days or weeks and read it back. Steps follow the
 * calendar, so a day may last other than 24 hours and may begin later than midnight.
 */
#include "Platform/Calendar/Calendar.h"
#include "tests/support/LocaleSetting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lyrewave::test {
namespace {

// `value()` throws on an unknown identifier, so a misspelt zone fails the test at once.
Calendar zone(std::string_view identifier) {
    return Calendar::inTimeZone(identifier).value();
}

TEST(Calendar, PlacesLocalTimesInTheirZone) {
    // A zone ahead of UTC reaches a local time earlier: Warsaw's midnight in January comes 3600 s
    // before UTC's. In July it is two hours ahead, so 12:30:15 there is 10:30:15 UTC.
    const std::tuple<std::string_view, Calendar::Components, double> cases[] = {
        {"UTC", {2026, 1, 4}, 1'767'484'800},
        {"Europe/Warsaw", {2026, 1, 4}, 1'767'484'800 - 3600},
        {"Europe/Warsaw", {2026, 7, 4, 12, 30, 15}, 1'783'161'015},
        {"America/Los_Angeles", {2026, 9, 26, 20, 30}, 1'790'479'800},
        {"Asia/Kathmandu", {2026, 1, 1}, 1'767'225'600 - 5 * 3600 - 45 * 60},
    };
    for (const auto& [identifier, components, seconds] : cases) {
        const Calendar calendar = zone(identifier);
        EXPECT_EQ(calendar.date(components), Date::since1970(seconds)) << identifier;
        // Components hold whole seconds, so the added 0.9 has to be dropped.
        EXPECT_EQ(calendar.components(Date::since1970(seconds + 0.9)), components) << identifier;
    }
}

TEST(Calendar, AddsCalendarDaysAcrossAChangeOfClocks) {
    const Calendar warsaw = zone("Europe/Warsaw");
    const Date saturday = warsaw.date({2026, 3, 28});
    const Date sunday = warsaw.addingDays(1, saturday);
    // Two calendar days, not twice 86,400 s: 48 hours after Saturday's midnight it is already
    // 01:00 on Monday.
    const Date monday = warsaw.addingDays(2, saturday);
    EXPECT_EQ(warsaw.components(monday), (Calendar::Components{2026, 3, 30}));
    // The night the clocks go forward is an hour short.
    EXPECT_EQ(monday - sunday, 23 * 3600);
    EXPECT_EQ(warsaw.addingDays(-2, monday), saturday);
}

/// The days from `first` on, each the one after the day before, as local dates and times.
std::vector<Calendar::Components> dayStarts(const Calendar& calendar, Date first, int count, int step = 1) {
    std::vector<Calendar::Components> days;
    // The first entry is the start of the day that holds `first`. Each later one is stepped from
    // the entry before it, so a late start that shifted the following days would show. The list is
    // shorter than `count` if a day cannot be placed.
    for (std::optional<Date> day = calendar.startOfDay(first); day && count-- > 0;
         day = calendar.startOfDay(*day, step))
        days.push_back(calendar.components(*day));
    return days;
}

TEST(Calendar, TakesTheStartOfEachDayAnewWhereTheZoneSkipsMidnight) {
    // Santiago's clocks went from 24:00 on 5 September 2026 to 01:00; Warsaw's did so on 13 April 1946.
    const std::tuple<std::string_view, Calendar::Components> nights[] = {
        {"America/Santiago", {2026, 9, 6}},
        {"Europe/Warsaw", {1946, 4, 14}},
    };
    for (const auto& [identifier, skipped] : nights) {
        const Calendar calendar = zone(identifier);
        const Date noonBefore = calendar.date({skipped.year, skipped.month, skipped.day - 1, 12});
        auto expected = [&](int offset, int hour) {
            return Calendar::Components{skipped.year, skipped.month, skipped.day + offset, hour};
        };
        EXPECT_EQ(dayStarts(calendar, noonBefore, 3),
                  (std::vector{expected(-1, 0), expected(0, 1), expected(1, 0)}))
            << identifier;
        EXPECT_EQ(dayStarts(calendar, calendar.date(expected(1, 18)), 3, -1),
                  (std::vector{expected(1, 0), expected(0, 1), expected(-1, 0)}))
            << identifier;
        // The day that begins late is still one day: its noon and its first moment share it.
        const Date late = *calendar.startOfDay(calendar.date(expected(0, 12)));
        // The day begins at 01:00, so 11 hours later it is noon, and one second earlier it is
        // 23:59:59 of the day before.
        EXPECT_TRUE(calendar.isSameDay(late, late + 11 * 3600));
        EXPECT_FALSE(calendar.isSameDay(late, late - 1));
    }
}

TEST(Calendar, StepsWeeksFromTheFirstWeekdayAndLandsOnTheStartOfADay) {
    const Calendar santiago = zone("America/Santiago");
    // A Wednesday, in a week whose Sunday begins at 01:00.
    const Date wednesday = santiago.date({2026, 9, 9, 15});
    // Each row holds the first weekday, the weeks to step and the expected start. Wednesday is 4,
    // so that week begins on the day itself; 5 is Thursday, and the last one before the 9th is the
    // 3rd.
    const std::tuple<int, int, Calendar::Components> cases[] = {
        {Calendar::sunday, 0, {2026, 9, 6, 1}},
        {Calendar::sunday, -1, {2026, 8, 30}},
        {Calendar::sunday, -6, {2026, 7, 26}},
        {Calendar::sunday, 1, {2026, 9, 13}},
        {Calendar::monday, 0, {2026, 9, 7}},
        {Calendar::monday, -6, {2026, 7, 27}},
        {4, 0, {2026, 9, 9}},
        {5, 0, {2026, 9, 3}},
    };
    for (const auto& [first, weeks, start] : cases) {
        const Calendar calendar = santiago.withFirstWeekday(first);
        EXPECT_EQ(santiago.components(*calendar.startOfWeek(wednesday, weeks)), start) << first << weeks;
    }
    // Seven weeks back from the Sunday that begins late, one at a time, and forward again.
    const Calendar weeks = santiago.withFirstWeekday(Calendar::sunday);
    // Six weeks before 6 September is 26 July, and seven starts, seven days apart, lead back to
    // the 6th.
    const auto sundays = dayStarts(weeks, *weeks.startOfWeek(wednesday, -6), 7, 7);
    ASSERT_EQ(sundays.size(), 7U);
    EXPECT_EQ(sundays.front(), (Calendar::Components{2026, 7, 26}));
    EXPECT_EQ(sundays.back(), (Calendar::Components{2026, 9, 6, 1}));
    EXPECT_EQ(santiago.weekday(wednesday), 4);
    // 9 is no weekday, and Sunday takes its place.
    EXPECT_EQ(santiago.withFirstWeekday(9).firstWeekday(), Calendar::sunday);
}

TEST(Calendar, PlacesNoDateItCannotPlace) {
    const Calendar utc = zone("UTC");
    for (const double seconds : {double(NAN), double(INFINITY), 1e300}) {
        EXPECT_EQ(utc.startOfDay(Date::since1970(seconds)), std::nullopt) << seconds;
        EXPECT_EQ(utc.startOfWeek(Date::since1970(seconds), 1), std::nullopt) << seconds;
        // A date that cannot be placed shares a day with nothing, not even with itself.
        EXPECT_FALSE(utc.isSameDay(Date::since1970(seconds), Date::since1970(seconds)));
    }
}

TEST(Calendar, FormatsInEnglishInItsOwnZoneWhateverTheUserSpeaks) {
    const Date landing = zone("UTC").date({2026, 3, 5, 14, 7, 59});
    EXPECT_EQ(zone("UTC").formatted(landing, "dd MMM yyyy, HH:mm"), "05 Mar 2026, 14:07");
    EXPECT_EQ(zone("Asia/Kathmandu").formatted(landing, "dd MMM yyyy, HH:mm"), "05 Mar 2026, 19:52");
    // This goes back 730,000 days, but 2000 calendar years have 485 leap days more, so it lands in
    // the year 27 and not 26. The pattern pads it to four digits.
    EXPECT_EQ(zone("UTC").formatted(landing - 86400 * 365.0 * 2000, "yyyy"), "0027");
}

TEST(Calendar, BeginsTheUsersWeeksOnTheFirstDayOfTheirLocale) {
    // LC_ALL wins over LC_TIME, and LC_TIME over LANG. The fourth row gives 7, Saturday, from its
    // LC_ALL although its LC_TIME names a locale that begins on Monday. Without a regional locale
    // the week begins on Sunday.
    const std::pair<std::map<std::string, std::string>, int> cases[] = {
        {{{"LANG", "en_US.UTF-8"}}, Calendar::sunday},
        {{{"LANG", "de_DE.UTF-8"}}, Calendar::monday},
        {{{"LANG", "en_US.UTF-8"}, {"LC_TIME", "en_GB.UTF-8"}}, Calendar::monday},
        {{{"LC_ALL", "ar_EG.UTF-8"}, {"LC_TIME", "de_DE"}}, 7},
        {{{"LANG", "C"}}, Calendar::sunday},
        {{}, Calendar::sunday},
    };
    for (const auto& [variables, weekday] : cases) {
        const LocaleSetting setting(variables);
        EXPECT_EQ(Calendar::current().firstWeekday(), weekday) << testing::PrintToString(variables);
    }
}

TEST(Calendar, KnowsOnlyRealZones) {
    EXPECT_EQ(Calendar::inTimeZone("Mars/Olympus_Mons"), std::nullopt);
    EXPECT_EQ(Calendar::inTimeZone(""), std::nullopt);
    EXPECT_FALSE(Calendar::current().timeZone().empty());
}

} // namespace
} // namespace lyrewave::test
