#pragma once

#include "Platform/Base/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// A Gregorian calendar in one time zone: it turns dates into local days and times and back. A value;
/// safe to use from any thread.
///
/// Day and week arithmetic lands on the start of a day and takes it anew after every step: where a zone
/// skips midnight, as America/Santiago does on the night its clocks go forward, that day begins at 01:00
/// and the next one at midnight again.
class Calendar {
public:
    struct Components {
        int year = 1;
        /// 1 to 12.
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;

        bool operator==(const Components&) const = default;
    };

    /// Weekdays count from 1 for Sunday to 7 for Saturday.
    static constexpr int sunday = 1;
    static constexpr int monday = 2;

    /// In the user's time zone, with the first weekday of the user's locale.
    [[nodiscard]] static Calendar current();
    /// Nothing for a zone that the time-zone database does not know. Weeks begin on Sunday.
    [[nodiscard]] static std::optional<Calendar> inTimeZone(std::string_view identifier);

    /// The same calendar with weeks that begin on that weekday; one outside 1 to 7 leaves it as it is.
    [[nodiscard]] Calendar withFirstWeekday(int weekday) const;

    /// Such as "Europe/Warsaw".
    [[nodiscard]] const std::string& timeZone() const { return timeZone_; }
    [[nodiscard]] int firstWeekday() const { return firstWeekday_; }

    /// The local time; a time that the zone skips, as on the night the clocks go forward, moves on to
    /// the first that it has.
    [[nodiscard]] Date date(const Components& components) const;
    /// The local date and time, whole seconds.
    [[nodiscard]] Components components(Date date) const;
    /// Whole calendar days later (or earlier), at the same local time where the zone has it.
    [[nodiscard]] Date addingDays(int days, Date date) const;

    /// The first moment of the local day `days` calendar days after the day of `date` (before it, for a
    /// negative count): its midnight, or the moment the clocks reach the new day where the zone skips
    /// midnight. Nothing for a date that the calendar cannot place, such as one that is not finite.
    [[nodiscard]] std::optional<Date> startOfDay(Date date, int days = 0) const;
    /// The start of the first day of the week that holds `date`, `weeks` weeks later (or earlier).
    [[nodiscard]] std::optional<Date> startOfWeek(Date date, int weeks = 0) const;
    [[nodiscard]] bool isSameDay(Date a, Date b) const;
    /// 1 for Sunday to 7 for Saturday; 0 for a date that the calendar cannot place.
    [[nodiscard]] int weekday(Date date) const;

    /// The local date in a pattern of Unicode date fields, such as "dd MMM yyyy, HH:mm", with English
    /// names and ASCII digits whatever the user's locale: "05 Mar 2026, 14:07".
    [[nodiscard]] std::string formatted(Date date, std::string_view pattern) const;

    bool operator==(const Calendar&) const = default;

private:
    explicit Calendar(std::string timeZone, int firstWeekday = sunday)
        : timeZone_(std::move(timeZone)), firstWeekday_(firstWeekday) {}

    std::string timeZone_;
    int firstWeekday_;
};

} // namespace lyrewave
