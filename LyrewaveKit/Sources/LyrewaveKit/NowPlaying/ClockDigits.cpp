#include "LyrewaveKit/NowPlaying/ClockDigits.h"

#include <unicode/numfmt.h>
#include <unicode/numsys.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace lyrewave::ClockDigits {

namespace {

/// The user's digits for whole numbers of at least `minimumDigits`, without grouping; none when ICU has no
/// formatter for the user's locale.
class DigitFormatter {
public:
    explicit DigitFormatter(int minimumDigits) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(status));
        if (U_FAILURE(status) || !format)
            return;
        format->setGroupingUsed(false);
        format->setMinimumIntegerDigits(minimumDigits);
        format->setMaximumFractionDigits(0);
        format_ = std::move(format);
    }

    [[nodiscard]] std::optional<std::string> text(std::int64_t value) const {
        if (!format_)
            return std::nullopt;
        icu::UnicodeString formatted;
        UErrorCode status = U_ZERO_ERROR;
        icu::FieldPosition position;
        format_->format(static_cast<int64_t>(value), formatted, position, status);
        if (U_FAILURE(status) || formatted.isEmpty())
            return std::nullopt;
        std::string utf8;
        formatted.toUTF8String(utf8);
        return utf8;
    }

private:
    // ICU's formatters are safe to use from several threads once made.
    std::unique_ptr<const icu::NumberFormat> format_;
};

const DigitFormatter& minutesFormatter() {
    static const DigitFormatter formatter(1);
    return formatter;
}

const DigitFormatter& secondsFormatter() {
    static const DigitFormatter formatter(2);
    return formatter;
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
    if (!usesLatinDigits()) {
        const DigitFormatter& formatter = minimumDigits == 1 ? minutesFormatter() : secondsFormatter();
        if (std::optional<std::string> text = formatter.text(value))
            return *std::move(text);
    }
    return latin(value, minimumDigits);
}

} // namespace

bool usesLatinDigits() {
    static const bool latinDigits = [] {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::NumberingSystem> system(icu::NumberingSystem::createInstance(status));
        // Without a numbering system of its own the user reads Latin digits, as every formatter then writes.
        return U_FAILURE(status) || !system || std::string_view(system->getName()) == "latn";
    }();
    return latinDigits;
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
