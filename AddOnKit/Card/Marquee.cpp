#include "AddOnKit/Card/Marquee.h"

#include <QChar>

#include <cmath>

namespace lyrewave::Marquee {

bool shouldScroll(bool reduceMotion, double textWidth, double fieldWidth) {
    return !reduceMotion && fieldWidth > 0 && textWidth > fieldWidth + tolerance;
}

double offset(double elapsed, double textWidth) {
    const double cycle = (textWidth + gap) / speed + pause;
    if (!(cycle > 0) || !std::isfinite(cycle) || !std::isfinite(elapsed))
        return 0;
    const double phase = std::fmod(std::max(elapsed, 0.0), cycle);
    return phase < pause ? 0 : (phase - pause) * speed;
}

std::optional<TextDirection> layoutDirection(std::u16string_view text) {
    const auto rightToLeft = [](char32_t scalar) {
        return (scalar >= 0x0590 && scalar <= 0x08FF) || (scalar >= 0xFB1D && scalar <= 0xFDFF) ||
               (scalar >= 0xFE70 && scalar <= 0xFEFF) || (scalar >= 0x10800 && scalar <= 0x10FFF) ||
               (scalar >= 0x1E800 && scalar <= 0x1EFFF);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i];
        if (QChar::isHighSurrogate(scalar) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
            scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (QChar::isLetter(scalar))
            return rightToLeft(scalar) ? TextDirection::rightToLeft : TextDirection::leftToRight;
    }
    return std::nullopt;
}

} // namespace lyrewave::Marquee
