#pragma once

#include "Platform/Base/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// A Gregorian calendar in one time zone: it turns dates into local days and times and back. A value;
/// safe to use from any thread.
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

    /// In the user's time zone.
    [[nodiscard]] static Calendar current();
    /// Nothing for a zone that the time-zone database does not know.
    [[nodiscard]] static std::optional<Calendar> inTimeZone(std::string_view identifier);

    /// Such as "Europe/Warsaw".
    [[nodiscard]] const std::string& timeZone() const { return timeZone_; }

    /// The local time; a time that the zone skips, as on the night the clocks go forward, moves on to
    /// the first that it has.
    [[nodiscard]] Date date(const Components& components) const;
    /// The local date and time, whole seconds.
    [[nodiscard]] Components components(Date date) const;
    /// Whole calendar days later (or earlier), at the same local time where the zone has it.
    [[nodiscard]] Date addingDays(int days, Date date) const;

private:
    explicit Calendar(std::string timeZone) : timeZone_(std::move(timeZone)) {}

    std::string timeZone_;
};

} // namespace lyrewave
