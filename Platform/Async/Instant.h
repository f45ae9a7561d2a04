#pragma once

#include <chrono>

namespace lyrewave {

using namespace std::chrono_literals;

class Clock;

using Duration = std::chrono::nanoseconds;
/// A reading of a `Clock`, meaningful only beside other readings of the same clock.
using Instant = std::chrono::time_point<Clock, Duration>;

[[nodiscard]] constexpr double toSeconds(Duration duration) {
    return std::chrono::duration<double>(duration).count();
}

/// Seconds from outside as a length of time: below zero and NaN give zero, more than a century a century.
[[nodiscard]] constexpr Duration fromSeconds(double seconds) {
    constexpr Duration longest = std::chrono::years(100);
    if (!(seconds > 0))
        return Duration::zero();
    if (seconds >= toSeconds(longest))
        return longest;
    return std::chrono::round<Duration>(std::chrono::duration<double>(seconds));
}

} // namespace lyrewave
