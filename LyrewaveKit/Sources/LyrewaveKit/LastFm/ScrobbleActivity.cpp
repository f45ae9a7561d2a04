/*
 * Turns scrobble instants into a grid of calendar days, each with a count and a heat level. The
 * grid's days and the counts are worked out separately from the same `now` and calendar, both
 * keyed by the start of a day, and `build` joins them by that key. Days up to a given instant can
 * be marked unknown, which keeps them apart from known days with a count of 0.
 */
#include "LyrewaveKit/LastFm/ScrobbleActivity.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {

std::int64_t ScrobbleActivity::totalCount() const {
    std::int64_t total = 0;
    for (const Day& day : days)
        total += day.count.value_or(0);
    return total;
}

// The current week is the grid's last, so the shift is -(7 - 1) = -6 weeks. With weeks starting on
// Monday and today a Wednesday, the grid holds 6 * 7 + 3 = 45 days.
Date ScrobbleActivity::startDate(Date now, const Calendar& calendar) {
    const Date today = calendar.startOfDay(now).value_or(now);
    const Date weekStart = calendar.startOfWeek(today).value_or(today);
    return calendar.startOfWeek(weekStart, -(weekCount - 1)).value_or(weekStart);
}

std::vector<Date> ScrobbleActivity::dayStarts(Date now, const Calendar& calendar) {
    const Date today = calendar.startOfDay(now).value_or(now);
    std::vector<Date> days;
    // Each day is the start of the one after the last, taken anew: where a zone skips midnight that day
    // begins later, and the next one at midnight again.
    for (std::optional<Date> day = startDate(now, calendar); day && *day <= today;
         day = calendar.startOfDay(*day, 1)) {
        // A step that does not move forward would repeat for ever, so it ends the grid.
        if (!days.empty() && *day <= days.back())
            break;
        days.push_back(*day);
        // Seven weeks need at most 49 days; this only bounds the loop should the calendar's steps
        // be shorter than days.
        if (days.size() > static_cast<std::size_t>(weekCount) * 8)
            break;
    }
    return days;
}

// A day without scrobbles gets no entry; `build` reads a missing entry as 0.
std::map<Date, std::int64_t> ScrobbleActivity::dailyCounts(const std::vector<Date>& dates, Date now,
                                                           const Calendar& calendar) {
    const Date start = startDate(now, calendar);
    std::map<Date, std::int64_t> counts;
    for (const Date date : dates)
        if (start <= date && date <= now)
            if (const auto day = calendar.startOfDay(date))
                ++counts[*day];
    return counts;
}

ScrobbleActivity ScrobbleActivity::build(const std::vector<Date>& days,
                                         const std::map<Date, std::int64_t>& counts,
                                         std::optional<Date> unknownThrough) {
    const auto isUnknown = [&](Date day) { return unknownThrough && day <= *unknownThrough; };
    const auto countOf = [&](Date day) {
        const auto found = counts.find(day);
        return found == counts.end() ? std::int64_t{0} : found->second;
    };
    std::vector<std::int64_t> active;
    for (const Date day : days)
        if (!isUnknown(day) && countOf(day) >= 1)
            active.push_back(countOf(day));
    std::ranges::sort(active);
    const auto n = static_cast<double>(active.size());

    ScrobbleActivity activity{.days = {}, .isComplete = !unknownThrough};
    for (const Date day : days) {
        if (isUnknown(day)) {
            activity.days.push_back({.date = day, .count = std::nullopt, .level = 0});
            continue;
        }
        const std::int64_t count = countOf(day);
        int level = 0;
        if (count >= 1 && !active.empty()) {
            // The number of active days with this count or less, so equal counts share a level.
            // Active counts 1, 2, 2, 10 give ceil(1/4 * 4) = 1, ceil(3/4 * 4) = 3 for both 2s, and
            // 4 for the 10. A single active day gets 4.
            const auto atMost = static_cast<double>(std::ranges::upper_bound(active, count) - active.begin());
            level = std::clamp(static_cast<int>(std::ceil(atMost / n * maxLevel)), 1, maxLevel);
        }
        activity.days.push_back({.date = day, .count = count, .level = level});
    }
    return activity;
}

ScrobbleActivity ScrobbleActivity::fromScrobbleDates(const std::vector<Date>& scrobbleDates, Date now,
                                                     const Calendar& calendar, bool isComplete) {
    std::optional<Date> unknownThrough;
    if (!isComplete) {
        // The earliest day may be covered only in part, so it counts as unknown too. Without any
        // instant `now` stands in, which makes the whole grid unknown; `placeholder` relies on
        // this.
        const Date earliest = scrobbleDates.empty() ? now : std::ranges::min(scrobbleDates);
        unknownThrough = calendar.startOfDay(earliest).value_or(earliest);
    }
    return build(dayStarts(now, calendar), dailyCounts(scrobbleDates, now, calendar), unknownThrough);
}

ScrobbleActivity ScrobbleActivity::placeholder(Date now, const Calendar& calendar) {
    return fromScrobbleDates({}, now, calendar, false);
}

} // namespace lyrewave
