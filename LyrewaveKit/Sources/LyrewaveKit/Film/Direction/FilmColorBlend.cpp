/*
 * Converts colours between gamma-encoded RGB and OKLab and mixes two of them there. On the way in,
 * channels are made linear, combined into three cone-like responses and cube-rooted; the way out
 * runs the same stages backwards. A blend eases its progress once and applies that one weight to
 * all three coordinates.
 */
#include "LyrewaveKit/Film/Direction/FilmColorBlend.h"

#include <algorithm>
#include <cmath>

namespace lyrewave::FilmColorBlend {

namespace {

// IEC 61966-2-1, whose threshold differs from the luminance formula's.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Inverse of linear: its threshold is 0.04045 / 12.92, so both functions switch branches at the
// same colour.
double encoded(double channel) {
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

double unitClamped(double value) {
    return std::min(std::max(value, 0.0), 1.0);
}

} // namespace

OKLab oklab(FilmRGB color) {
    const double red = linear(color.red);
    const double green = linear(color.green);
    const double blue = linear(color.blue);

    // cbrt also accepts negative input, where pow with a fractional exponent would give NaN.
    const double l = std::cbrt(0.4122214708 * red + 0.5363325363 * green + 0.0514459929 * blue);
    const double m = std::cbrt(0.2119034982 * red + 0.6806995451 * green + 0.1073969566 * blue);
    const double s = std::cbrt(0.0883024619 * red + 0.2817188376 * green + 0.6299787005 * blue);

    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

FilmRGB rgb(OKLab color) {
    const double lRoot = color.l + 0.3963377774 * color.a + 0.2158037573 * color.b;
    const double mRoot = color.l - 0.1055613458 * color.a - 0.0638541728 * color.b;
    const double sRoot = color.l - 0.0894841775 * color.a - 1.2914855480 * color.b;

    const double l = lRoot * lRoot * lRoot;
    const double m = mRoot * mRoot * mRoot;
    const double s = sRoot * sRoot * sRoot;

    const double red = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double green = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double blue = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;

    // A mix of two displayable colours can still land slightly outside the RGB range, hence the
    // clamp.
    return {encoded(unitClamped(red)), encoded(unitClamped(green)), encoded(unitClamped(blue))};
}

FilmRGB blend(FilmRGB from, FilmRGB to, double progress) {
    // Returning the endpoints directly avoids the small error of a round trip.
    if (progress <= 0)
        return from;
    if (progress >= 1 || from == to)
        return to;
    const double t = progress;
    // Progress 0.25 gives 0.015625 * 6.625, about 0.104, so the blend starts slowly.
    const double eased = t * t * t * (t * (6 * t - 15) + 10);
    const OKLab start = oklab(from);
    const OKLab end = oklab(to);
    return rgb({start.l + eased * (end.l - start.l), start.a + eased * (end.a - start.a),
                start.b + eased * (end.b - start.b)});
}

} // namespace lyrewave::FilmColorBlend
