/*
 * Answers listening-history questions from fixed, made-up data. `response` picks the result by the
 * question's case, and `encoded` wraps its JSON or a failure. `totals` cuts the seeded days to the
 * asked range and buckets them, while `playsByDay` gives the same days uncut, silent ones
 * included. Day and overall figures come from one generated sequence; hours, genres and the
 * summary have tables or constants of their own, so their sums need not agree with it.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotStatsSeed.h"

#include "LyrewaveKit/History/HistoryJSON.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace lyrewave::ScreenshotStatsSeed {
namespace {

namespace Key = HistoryTotalsKeyCase;

constexpr int dayCount = 49;
// A Sunday, and it must stay one: `dailyPlays` takes index % 7 as the weekday, with 0 and 6 as the
// weekend and 5 as Friday.
constexpr Calendar::Components firstDay{.year = 2026, .month = 8, .day = 9};
constexpr std::array<std::int64_t, 24> hourlyProfile = {7,  3,  1, 0,  0,  0,  1,  9,  18, 22, 15, 11,
                                                        12, 10, 9, 10, 12, 16, 22, 30, 39, 48, 41, 20};
constexpr double secondsPerPlay = 228;
constexpr Date since = Date::since1970(1'767'484'800); // 2026-01-04T00:00:00Z
constexpr std::int64_t playsOfAllTime = 6120;

struct Genre {
    std::string_view name;
    /// For 2026-09-20 to 2026-09-26.
    std::array<std::int64_t, 7> plays;
};

constexpr int firstGenreDay = dayCount - 7;
constexpr std::array<Genre, 5> genres{{
    {"Electronic", {8, 12, 10, 9, 11, 14, 9}},
    {"Ambient", {9, 7, 11, 14, 12, 8, 7}},
    {"Downtempo", {6, 11, 9, 7, 10, 12, 6}},
    {"Trip-Hop", {3, 6, 8, 10, 7, 5, 4}},
    {"House", {2, 4, 5, 6, 8, 9, 8}},
}};

struct SeededDay {
    int index;
    std::string key;
    Date start;
    std::int64_t plays;
};

/// A linear congruential generator, run in doubles as the page's own script would: the product of
/// state and multiplier exceeds 2^53 and is rounded, so the sequence is not the integer one.
std::array<std::int64_t, dayCount> dailyPlays() {
    std::array<std::int64_t, dayCount> plays{};
    // The fixed start gives the same plays on each run. For day 0, 7 * 1103515245 + 12345 leaves
    // 1282168116 modulo 2^31, so r is about 0.597, base 8.18, growth 0.8 and the value 6.54, which
    // rounds to 7.
    double state = 7;
    for (int index = 0; index < dayCount; ++index) {
        const double product = state * 1103515245.0;
        const double sum = product + 12345.0;
        state = std::fmod(sum, 2147483648.0);
        const double r = state / 2147483648.0;
        const int week = index / 7;
        const int weekday = index % 7;
        // Weekends draw from 4 up to 11, other days from 11 up to 25; growth then climbs from 0.8
        // in the first week to 1.4 in the last.
        const double base = (weekday == 0 || weekday == 6) ? r * 7.0 + 4.0 : r * 14.0 + 11.0;
        const double growth = static_cast<double>(week) * 0.1 + 0.8;
        double value = growth * base;
        if (weekday == 5)
            value = value * 1.2;
        plays[index] = static_cast<std::int64_t>(std::round(value));
    }
    // Days without music, and one nearly without, make the chart look lived in.
    plays[17] = 0;
    // Set after the loop, so the generator's sequence for the other days is untouched. Counted
    // from 2026-08-09, 17 and 18 are August 26 and 27, 30 is September 8 and 36 is September 14.
    plays[18] = 0;
    plays[36] = 0;
    plays[30] = 2;
    return plays;
}

std::vector<SeededDay> seededDays(const Calendar& calendar) {
    static const std::array<std::int64_t, dayCount> plays = dailyPlays();
    const Date first = calendar.date(firstDay);
    std::vector<SeededDay> days;
    days.reserve(dayCount);
    for (int index = 0; index < dayCount; ++index) {
        const Date start = calendar.addingDays(index, first);
        const Calendar::Components day = calendar.components(start);
        days.push_back(
            {index, fmt::format("{:04d}-{:02d}-{:02d}", day.year, day.month, day.day), start, plays[index]});
    }
    return days;
}

HistoryTotalsRow row(HistoryTotalsKey key, std::int64_t plays) {
    return {std::move(key), plays, static_cast<double>(plays) * secondsPerPlay};
}

std::vector<HistoryTotalsRow> genreRows(const std::vector<SeededDay>& days, std::size_t limit) {
    std::vector<HistoryTotalsRow> rows;
    for (const Genre& genre : genres) {
        // Index 42, 2026-09-20, reads slot 0 and index 48 reads slot 6. A range without any of
        // these seven days yields no genre rows, rather than rows of zero.
        std::int64_t plays = 0;
        bool occurs = false;
        for (const SeededDay& day : days)
            if (day.index >= firstGenreDay) {
                plays += genre.plays[day.index - firstGenreDay];
                occurs = true;
            }
        if (occurs)
            rows.push_back(row(Key::Genre{std::string(genre.name)}, plays));
    }
    // Equal plays fall back to the name, which fixes the order. The whole week puts Electronic
    // first with 73, but 2026-09-23 alone puts Ambient first with 14, ahead of Trip-Hop with 10.
    std::ranges::sort(rows, [](const HistoryTotalsRow& a, const HistoryTotalsRow& b) {
        if (a.plays != b.plays)
            return a.plays > b.plays;
        return std::get<Key::Genre>(a.key).name < std::get<Key::Genre>(b.key).name;
    });
    rows.resize(std::min(rows.size(), limit));
    return rows;
}

HistoryXPCResponse encoded(const std::string& requestId, const auto& result) {
    try {
        return HistoryXPCResponse::success(requestId, HistoryJSON::encode(result));
    } catch (const JsonError&) {
        return HistoryXPCResponse::failure(requestId, HistoryQueryErrorCode::unavailable,
                                           "The screenshot history could not be encoded");
    }
}

} // namespace

std::map<std::string, std::int64_t> playsByDay(const Calendar& calendar) {
    std::map<std::string, std::int64_t> plays;
    for (const SeededDay& day : seededDays(calendar))
        plays.emplace(day.key, day.plays);
    return plays;
}

std::vector<HistoryTotalsRow> totals(const HistoryTotalsQuery& query, const Calendar& calendar) {
    std::vector<SeededDay> days = seededDays(calendar);
    // A day counts whole, by its start: a `from` at noon drops that day, and a `to` at midnight
    // leaves out the day that begins there.
    std::erase_if(days,
                  [&](const SeededDay& day) { return !(day.start >= query.from && day.start < query.to); });

    std::vector<HistoryTotalsRow> rows;
    switch (query.groupBy) {
    case HistoryGrouping::day:
        for (const SeededDay& day : days)
            if (day.plays > 0)
                rows.push_back(row(Key::Day{day.key}, day.plays));
        break;
    // The range only decides whether there are hour rows at all: one day or all 49 give the same
    // 24, zeros included.
    case HistoryGrouping::hour:
        if (!days.empty())
            for (std::int64_t hour = 0; hour < std::ssize(hourlyProfile); ++hour)
                rows.push_back(row(Key::Hour{hour}, hourlyProfile[hour]));
        break;
    case HistoryGrouping::genre:
        // A negative limit becomes 0 before the cast, which would otherwise turn it into a huge
        // unsigned count.
        rows = genreRows(
            days, static_cast<std::size_t>(std::max<std::int64_t>(0, query.effectiveLimit().value_or(0))));
        break;
    case HistoryGrouping::overall: {
        std::int64_t plays = 0;
        for (const SeededDay& day : days)
            plays += day.plays;
        // Pushed even when no day is in range, as a row of zero plays.
        rows.push_back(row(Key::Overall{}, plays));
        break;
    }
    // No rows for these, which `response` still sends as a success.
    case HistoryGrouping::weekday:
    case HistoryGrouping::artist:
    case HistoryGrouping::album:
    case HistoryGrouping::track:
        break;
    }
    return rows;
}

HistoryXPCResponse response(const HistoryXPCRequest& request, const Calendar& calendar) {
    return std::visit(Overloaded{
                          [&](const HistoryQueryCase::Info&) {
                              return encoded(request.requestId, HistoryInfo{since, playsOfAllTime});
                          },
                          [&](const HistoryQueryCase::Totals& totalsQuery) {
                              return encoded(request.requestId,
                                             HistoryTotalsResult{totals(totalsQuery.query, calendar)});
                          },
                          [&](const HistoryQueryCase::Recent&) {
                              return encoded(request.requestId, HistoryRecentResult{});
                          },
                      },
                      static_cast<const HistoryQueryKind::variant&>(request.query));
}

} // namespace lyrewave::ScreenshotStatsSeed
