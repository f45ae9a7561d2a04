#pragma once

#include <cstdint>

namespace lyrewave {

/// A colour as three fractions from 0 to 1.
struct ScreenshotColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    /// Hue, saturation and brightness, each a fraction; the hue turns once from 0 to 1.
    struct HSB {
        double hue = 0;
        double saturation = 0;
        double brightness = 0;

        bool operator==(const HSB&) const = default;
    };

    /// Red in bits 16 to 23, green in 8 to 15, blue in 0 to 7.
    [[nodiscard]] static ScreenshotColor fromHex(std::uint32_t hex);
    /// Any hue, reduced to one turn; a hue that is not finite counts as 0.
    [[nodiscard]] static ScreenshotColor fromHSB(double hue, double saturation, double brightness);

    [[nodiscard]] HSB hsb() const;
    /// The hue turned by the degrees, saturation and brightness scaled and held at 1 at most.
    [[nodiscard]] ScreenshotColor adjusted(double hueDegrees, double saturation, double brightness) const;

    bool operator==(const ScreenshotColor&) const = default;
};

} // namespace lyrewave
