#pragma once

#include "Platform/Base/Enum.h"

#include <cstdint>

namespace lyrewave {

enum class FilmAppearance { light, dark };

constexpr auto casesOf(FilmAppearance) {
    return namedCases<FilmAppearance>({{FilmAppearance::light, "light"}, {FilmAppearance::dark, "dark"}});
}

/// The eleven accent colours that key the shots, with fixed sRGB values.
enum class FilmSystemColor { red, orange, yellow, green, mint, teal, cyan, blue, indigo, purple, pink };

constexpr auto casesOf(FilmSystemColor) {
    using enum FilmSystemColor;
    return namedCases<FilmSystemColor>({{red, "red"},
                                        {orange, "orange"},
                                        {yellow, "yellow"},
                                        {green, "green"},
                                        {mint, "mint"},
                                        {teal, "teal"},
                                        {cyan, "cyan"},
                                        {blue, "blue"},
                                        {indigo, "indigo"},
                                        {purple, "purple"},
                                        {pink, "pink"}});
}

/// Gamma-encoded sRGB, each channel from 0 to 1.
struct FilmRGB {
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const FilmRGB&) const = default;
};

namespace FilmColors {

/// A colour at or below this relative luminance gets the dark appearance.
inline constexpr double darkAppearanceThreshold = 0.43;

/// As the WCAG 2.x contrast guidelines define it, with their linearisation threshold 0.03928.
[[nodiscard]] double relativeLuminance(double red, double green, double blue);

} // namespace FilmColors

/// 0xRRGGBB.
[[nodiscard]] std::uint32_t rgb(FilmSystemColor color);
/// Each 8-bit channel divided by 255.
[[nodiscard]] FilmRGB components(FilmSystemColor color);
[[nodiscard]] double relativeLuminance(FilmSystemColor color);
[[nodiscard]] FilmAppearance appearance(FilmSystemColor color);

} // namespace lyrewave
