#pragma once

#include "Platform/Base/Enum.h"

namespace lyrewave {

/// The span of a top list; its raw value is the "period" that Last.fm expects.
enum class LastFmPeriod { overall, week, month, threeMonths, sixMonths, year };

constexpr auto casesOf(LastFmPeriod) {
    using enum LastFmPeriod;
    return namedCases<LastFmPeriod>({
        {overall, "overall"},
        {week, "7day"},
        {month, "1month"},
        {threeMonths, "3month"},
        {sixMonths, "6month"},
        {year, "12month"},
    });
}

} // namespace lyrewave
