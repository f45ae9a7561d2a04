#pragma once

#include <optional>
#include <string>

namespace lyrewave {

/// The card's elapsed and remaining time texts.
namespace TimeFormatting {

/// "m:ss", or "h:mm:ss" from one hour on. Negative, infinite and NaN seconds read 0:00; seconds too many
/// to count read as the largest count.
[[nodiscard]] std::string format(double seconds);

/// U+2212 and the time that is left, never below 0:00; without a duration the placeholder "−–:––".
[[nodiscard]] std::string remaining(std::optional<double> duration, double elapsed);

} // namespace TimeFormatting
} // namespace lyrewave
