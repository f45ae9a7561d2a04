/*
 * Works out from its arguments alone, with no state kept between calls, whether a line scrolls,
 * how far it has moved at a given moment, when its next frame is due and which way its text runs.
 */
#include "AddOnKit/Card/Marquee.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lyrewave::Marquee {

bool shouldScroll(bool reduceMotion, double textWidth, double fieldWidth) {
    return !reduceMotion && fieldWidth > 0 && textWidth > fieldWidth + tolerance;
}

double offset(double elapsed, double textWidth) {
    // A text 280 wide has a cycle of (280 + 40) / 32 + 2.5 = 12.5 s; at 5 s it has moved (5 - 2.5)
    // * 32 = 80 points.
    const double cycle = (textWidth + gap) / speed + pause;
    // Written as a negation so that a NaN cycle is caught too.
    if (!(cycle > 0) || !std::isfinite(cycle) || !std::isfinite(elapsed))
        return 0;
    const double phase = std::fmod(std::max(elapsed, 0.0), cycle);
    return phase < pause ? 0 : (phase - pause) * speed;
}

double nextFrame(double due, double now) {
    return std::max(due + frameInterval, now);
}

std::optional<TextDirection> layoutDirection(std::u16string_view text) {
    const auto rightToLeft = [](char32_t scalar) {
        return (scalar >= 0x0590 && scalar <= 0x08FF) || (scalar >= 0xFB1D && scalar <= 0xFDFF) ||
               (scalar >= 0xFE70 && scalar <= 0xFEFF) || (scalar >= 0x10800 && scalar <= 0x10FFF) ||
               (scalar >= 0x1E800 && scalar <= 0x1EFFF);
    };
    // The card's texts are short; a longer one is judged by its beginning.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (std::int32_t i = 0; i < length;) {
        UChar32 scalar = 0;
        // Moves i on by one unit, or by two for a surrogate pair.
        U16_NEXT(text.data(), i, length, scalar);
        if (u_isUAlphabetic(scalar))
            return rightToLeft(static_cast<char32_t>(scalar)) ? TextDirection::rightToLeft
                                                              : TextDirection::leftToRight;
    }
    return std::nullopt;
}

} // namespace lyrewave::Marquee
