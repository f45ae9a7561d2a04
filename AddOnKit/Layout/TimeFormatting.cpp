/*
 * Turns seconds into the card's time texts. Both functions go through `wholeSeconds`, which makes
 * any double a count that is fit for integer arithmetic.
 */
#include "AddOnKit/Layout/TimeFormatting.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace lyrewave::TimeFormatting {

namespace {

constexpr std::string_view minusSign = "\u2212";

// Fractions are cut, not rounded: 59.9 gives 59.
[[nodiscard]] std::uint64_t wholeSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // 2^64 and beyond cannot be held: a cast of them would be undefined.
    constexpr double limit = 18446744073709551616.0;
    if (seconds >= limit)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(seconds);
}

} // namespace

std::string format(double seconds) {
    const std::uint64_t total = wholeSeconds(seconds);
    // For 3725 seconds, 125 remain after the hour, which makes 2 minutes; with 5 seconds the text
    // is "1:02:05".
    const auto minutes = static_cast<unsigned>(total % 3600 / 60);
    const auto rest = static_cast<unsigned>(total % 60);
    char text[48];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02u:%02u", static_cast<unsigned long long>(total / 3600),
                      minutes, rest);
    else
        std::snprintf(text, sizeof text, "%u:%02u", minutes, rest);
    return text;
}

// With a duration of 200 and 12.5 elapsed, 187.5 are left, shown as 3:07 after the sign. Elapsed
// time beyond the duration shows 0:00, still with the sign.
std::string remaining(std::optional<double> duration, double elapsed) {
    if (!duration)
        return std::string(minusSign) + "\u2013:\u2013\u2013";
    return std::string(minusSign) + format(*duration - elapsed);
}

} // namespace lyrewave::TimeFormatting
