#include "LyrewaveKit/NowPlaying/Layout/ClockDigits.h"

#include "Platform/Text/NumberingSystem.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace lyrewave::ClockDigits {

namespace {

/// The user's digits, as the environment set them when the program first asked.
const NumberingSystem& userDigits() {
    static const NumberingSystem system = NumberingSystem::user();
    return system;
}

/// Whole seconds, cut toward zero; 0 for what is negative, NaN or infinite, and the largest count for
/// what is beyond it.
[[nodiscard]] std::int64_t wholeSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 1)
        return 0;
    // 2^63 is the first double that no int64 holds.
    if (seconds >= 9'223'372'036'854'775'808.0)
        return INT64_MAX;
    return static_cast<std::int64_t>(seconds);
}

[[nodiscard]] std::string latin(std::int64_t value, int minimumDigits) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < minimumDigits)
        text.insert(0, static_cast<std::size_t>(minimumDigits) - text.size(), '0');
    return text;
}

[[nodiscard]] std::string digits(std::int64_t value, int minimumDigits) {
    if (!usesLatinDigits())
        if (std::optional<std::string> text = userDigits().integer(value, minimumDigits))
            return *std::move(text);
    return latin(value, minimumDigits);
}

} // namespace

bool usesLatinDigits() {
    return userDigits().isLatin();
}

std::string elapsed(double seconds) {
    const std::int64_t whole = wholeSeconds(seconds);
    return digits(whole / 60, 1) + ':' + digits(whole % 60, 2);
}

std::string remaining(double seconds) {
    if (usesLatinDigits())
        return '-' + elapsed(seconds);
    return "\u2066-" + elapsed(seconds) + "\u2069";
}

std::string running(double seconds) {
    const std::int64_t whole = wholeSeconds(seconds);
    if (whole < 3600)
        return elapsed(seconds);
    return digits(whole / 3600, 1) + ':' + digits(whole / 60 % 60, 2) + ':' + digits(whole % 60, 2);
}

} // namespace lyrewave::ClockDigits
