/*
 * Derives a light or dark appearance from an accent colour. The fixed hex value is split into
 * channels, the channels are linearised and weighted into a relative luminance, and that is
 * compared with the threshold. Changing a hex value can therefore flip the appearance of widgets
 * placed to match it.
 */
#include "LyrewaveKit/Film/Direction/FilmColor.h"

#include <cmath>

namespace lyrewave {

namespace {

double linearised(double channel) {
    // Expects a channel from 0 to 1. An 8-bit 10, about 0.0392, takes the straight line, and 11,
    // about 0.0431, the power curve.
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double FilmColors::relativeLuminance(double red, double green, double blue) {
    // The weights add up to 1, so white gives 1 and black 0.
    return 0.2126 * linearised(red) + 0.7152 * linearised(green) + 0.0722 * linearised(blue);
}

std::uint32_t rgb(FilmSystemColor color) {
    switch (color) {
    case FilmSystemColor::red:
        return 0xFF383C;
    case FilmSystemColor::orange:
        return 0xFF8D28;
    case FilmSystemColor::yellow:
        return 0xFFCC00;
    case FilmSystemColor::green:
        return 0x34C759;
    case FilmSystemColor::mint:
        return 0x00C8B3;
    case FilmSystemColor::teal:
        return 0x00C3D0;
    case FilmSystemColor::cyan:
        return 0x00C0E8;
    case FilmSystemColor::blue:
        return 0x0088FF;
    case FilmSystemColor::indigo:
        return 0x6155F5;
    case FilmSystemColor::purple:
        return 0xCB30E0;
    case FilmSystemColor::pink:
        return 0xFF2D55;
    }
    return 0;
}

FilmRGB components(FilmSystemColor color) {
    const std::uint32_t value = rgb(color);
    // Orange, 0xFF8D28, splits into 255, 141 and 40, giving about 1, 0.553 and 0.157.
    return {static_cast<double>((value >> 16) & 0xFF) / 255, static_cast<double>((value >> 8) & 0xFF) / 255,
            static_cast<double>(value & 0xFF) / 255};
}

double relativeLuminance(FilmSystemColor color) {
    const FilmRGB channels = components(color);
    return FilmColors::relativeLuminance(channels.red, channels.green, channels.blue);
}

FilmAppearance appearance(FilmSystemColor color) {
    return relativeLuminance(color) <= FilmColors::darkAppearanceThreshold ? FilmAppearance::dark
                                                                           : FilmAppearance::light;
}

} // namespace lyrewave
