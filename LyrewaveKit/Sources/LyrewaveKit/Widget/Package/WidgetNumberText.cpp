#include "LyrewaveKit/Widget/Package/WidgetNumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace lyrewave {

std::string shortestDecimalText(double number) {
    if (!std::isfinite(number))
        return std::isnan(number) ? "nan" : number > 0 ? "inf" : "-inf";
    // The longest fixed form of a double has 309 integer digits.
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::fixed);
    std::string text(buffer.data(), result.ptr);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace lyrewave
