/*
 * Gives each text style a fixed point size and makes the interface font of that size, in semibold
 * or normal weight.
 */
#include "LyrewaveKit/NowPlaying/Layout/TextStyle.h"

#include "Platform/UI/Fonts.h"

namespace lyrewave {

double pointSize(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
        return 13;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::caption2:
        return 10;
    }
    // Reached only by a value outside the enumeration.
    return 11;
}

QFont textFont(TextStyle style, bool semibold) {
    return Fonts::interface(pointSize(style), semibold ? QFont::DemiBold : QFont::Normal);
}

} // namespace lyrewave
