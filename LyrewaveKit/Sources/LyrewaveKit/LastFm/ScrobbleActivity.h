#pragma once

#include "Platform/Base/Date.h"
#include "Platform/Calendar/Calendar.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace lyrewave {

/// Seven weeks of daily scrobble counts, each day with a heat level from 0 to 4. Pure: the current instant
/// and the calendar are always given.
struct ScrobbleActivity {
    struct Day {
        /// The start of the day in the calendar that built the grid.
        Date date;
        /// Absent when the day is unknown; 0 for a known day without scrobbles.
        std::optional<std::int64_t> count;
        /// 0 to `maxLevel`; 0 for an unknown day.
        int level = 0;

        bool operator==(const Day&) const = default;
    };

    std::vector<Day> days;
    /// Whether the count of every day is known.
    bool isComplete = false;

    static constexpr int weekCount = 7;
    static constexpr int maxLevel = 4;

    /// Unknown days add 0.
    [[nodiscard]] std::int64_t totalCount() const;

    /// The first day of the grid: the start of the week of `now`, six weeks earlier.
    [[nodiscard]] static Date startDate(Date now, const Calendar& calendar);
    /// Every day from `startDate` to today, both included, each the start of its day.
    [[nodiscard]] static std::vector<Date> dayStarts(Date now, const Calendar& calendar);
    /// Scrobbles per day start, of the instants from `startDate` to `now`, both included.
    [[nodiscard]] static std::map<Date, std::int64_t> dailyCounts(const std::vector<Date>& dates, Date now,
                                                                  const Calendar& calendar);
    /// Days at or before `unknownThrough` are unknown; each known day's level is its rank among the active
    /// days, in quarters.
    [[nodiscard]] static ScrobbleActivity build(const std::vector<Date>& days,
                                                const std::map<Date, std::int64_t>& counts,
                                                std::optional<Date> unknownThrough);
    /// When not complete, the day of the earliest instant and every day before it are unknown.
    [[nodiscard]] static ScrobbleActivity fromScrobbleDates(const std::vector<Date>& scrobbleDates, Date now,
                                                            const Calendar& calendar, bool isComplete);
    /// Every day unknown.
    [[nodiscard]] static ScrobbleActivity placeholder(Date now, const Calendar& calendar);

    bool operator==(const ScrobbleActivity&) const = default;
};

} // namespace lyrewave
