#pragma once

#include "Platform/Base/Enum.h"

namespace lyrewave {

/// How totals are bucketed.
enum class HistoryGrouping { day, hour, weekday, artist, album, track, genre, overall };

constexpr auto casesOf(HistoryGrouping) {
    using enum HistoryGrouping;
    return namedCases<HistoryGrouping>({
        {day, "day"},
        {hour, "hour"},
        {weekday, "weekday"},
        {artist, "artist"},
        {album, "album"},
        {track, "track"},
        {genre, "genre"},
        // A single bucket for the whole range.
        {overall, "none"},
    });
}

/// Buckets of time rather than of things.
[[nodiscard]] constexpr bool isTimeBucket(HistoryGrouping grouping) {
    return grouping == HistoryGrouping::day || grouping == HistoryGrouping::hour ||
           grouping == HistoryGrouping::weekday;
}

/// The order of totals rows.
enum class HistorySort { plays, seconds, key };

constexpr auto casesOf(HistorySort) {
    using enum HistorySort;
    return namedCases<HistorySort>({{plays, "plays"}, {seconds, "seconds"}, {key, "key"}});
}

} // namespace lyrewave
