/*
 * Turns native texts, dates and numbers into text for a script. milliseconds keeps its result
 * inside the 64-bit range, so it can go straight to decimal.
 */
#include "PageScriptText.h"

#include "Platform/Base/Text.h"
#include "Platform/Coding/Json.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace lyrewave::PageScriptText {

std::string jsonLiteral(std::string_view text) {
    const Bytes array = Json(Json::Array{Text::repairedUTF8(text)})
                            .serialize({.escapesSlashes = true, .escapesLineSeparators = true});
    // "[" and "]" around the one string.
    return std::string(reinterpret_cast<const char*>(array.data()) + 1, array.size() - 2);
}

std::string decimal(std::int64_t number) {
    return fmt::format("{}", number);
}

std::int64_t milliseconds(Date date) {
    const double value = std::round(date.secondsSince1970 * 1000);
    // NaN compares false with both limits and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // 2^63 is exact as a double; every double below it converts.
    constexpr double limit = 9'223'372'036'854'775'808.0;
    // 2^63 itself does not fit, hence >= here; -2^63 is exactly the minimum, hence < below.
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::string shortDecimal(double number) {
    std::string text = fmt::format("{:.6f}", number);
    if (text.find('.') != std::string::npos) {
        // "3.500000" becomes "3.5"; "27.000000" becomes "27." and then loses its point.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    // A tiny negative such as -0.0000001 prints as "-0.000000" and is trimmed to "-0".
    if (text == "-0")
        text = "0";
    return text;
}

} // namespace lyrewave::PageScriptText
