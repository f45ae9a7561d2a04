/*
 * Converts colours between packed hex, red-green-blue fractions and hue-saturation-brightness. The
 * adjusted method makes the round trip: it takes the colour apart with hsb, changes the parts and
 * rebuilds them with fromHSB.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotColor.h"

#include <cmath>

namespace lyrewave {

// Bits above 23 are ignored. 0xD51007 gives 213, 16 and 7, each divided by 255.
ScreenshotColor ScreenshotColor::fromHex(std::uint32_t hex) {
    return {static_cast<double>((hex >> 16) & 0xFF) / 255, static_cast<double>((hex >> 8) & 0xFF) / 255,
            static_cast<double>(hex & 0xFF) / 255};
}

ScreenshotColor ScreenshotColor::fromHSB(double hue, double saturation, double brightness) {
    // fmod keeps the sign, so -0.25 stays negative and becomes 0.75 below. A NaN must not get
    // through, since converting it to int is undefined.
    double h = std::isfinite(hue) ? std::fmod(hue, 1.0) : 0.0;
    if (h < 0)
        h += 1;
    // The turn has six sectors, and f is the position within one. Hue 0.75 gives 4.5, so sector 4
    // and f 0.5; at full saturation and brightness that is red 0.5, green 0, blue 1.
    const double scaled = h * 6;
    const double whole = std::floor(scaled);
    const double f = scaled - whole;
    // A tiny negative hue plus one is exactly 1, and so the sector after the last: it is the first again.
    const int sector = static_cast<int>(whole) % 6;
    const double s = saturation;
    const double b = brightness;
    const double p = b * (1 - s);
    const double sf = s * f;
    const double q = b * (1 - sf);
    const double rest = 1 - f;
    const double sRest = s * rest;
    const double t = b * (1 - sRest);
    switch (sector) {
    case 0:
        return {b, t, p};
    case 1:
        return {q, b, p};
    case 2:
        return {p, b, t};
    case 3:
        return {p, q, b};
    case 4:
        return {t, p, b};
    default:
        return {b, p, q};
    }
}

ScreenshotColor::HSB ScreenshotColor::hsb() const {
    const double largest = std::fmax(red, std::fmax(green, blue));
    const double smallest = std::fmin(red, std::fmin(green, blue));
    const double d = largest - smallest;
    HSB result{.brightness = largest};
    // Black has no largest part to divide by, so its saturation is 0.
    result.saturation = largest == 0 ? 0 : d / largest;
    // A grey has no hue; it keeps 0, and the divisions by d below are avoided.
    if (d == 0)
        return result;
    double hue = 0;
    // Red 1, green 0, blue 0.5 gives -0.5, then about -0.083 of a turn, which the last step lifts
    // to about 0.917.
    if (red == largest)
        hue = std::fmod((green - blue) / d, 6.0);
    else if (green == largest)
        hue = (blue - red) / d + 2;
    else
        hue = (red - green) / d + 4;
    hue = hue / 6;
    if (hue < 0)
        hue += 1;
    result.hue = hue;
    return result;
}

ScreenshotColor ScreenshotColor::adjusted(double hueDegrees, double saturation, double brightness) const {
    const HSB from = hsb();
    const double hue = from.hue + hueDegrees / 360;
    const double s = from.saturation * saturation;
    const double b = from.brightness * brightness;
    // The hue may leave the range 0 to 1 here, because fromHSB wraps it.
    return fromHSB(hue, s < 1 ? s : 1, b < 1 ? b : 1);
}

} // namespace lyrewave
