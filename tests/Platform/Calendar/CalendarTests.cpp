#include "Platform/Calendar/Calendar.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

Calendar zone(std::string_view identifier) {
    return Calendar::inTimeZone(identifier).value();
}

TEST(Calendar, PlacesLocalTimesInTheirZone) {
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
        EXPECT_EQ(calendar.components(Date::since1970(seconds + 0.9)), components) << identifier;
    }
}

TEST(Calendar, AddsCalendarDaysAcrossAChangeOfClocks) {
    const Calendar warsaw = zone("Europe/Warsaw");
    const Date saturday = warsaw.date({2026, 3, 28});
    const Date sunday = warsaw.addingDays(1, saturday);
    const Date monday = warsaw.addingDays(2, saturday);
    EXPECT_EQ(warsaw.components(monday), (Calendar::Components{2026, 3, 30}));
    // The night the clocks go forward is an hour short.
    EXPECT_EQ(monday - sunday, 23 * 3600);
    EXPECT_EQ(warsaw.addingDays(-2, monday), saturday);
}

TEST(Calendar, KnowsOnlyRealZones) {
    EXPECT_EQ(Calendar::inTimeZone("Mars/Olympus_Mons"), std::nullopt);
    EXPECT_EQ(Calendar::inTimeZone(""), std::nullopt);
    EXPECT_FALSE(Calendar::current().timeZone().empty());
}

} // namespace
} // namespace lyrewave::test
