#pragma once

#include <QColor>

#include <optional>
#include <string_view>

namespace lyrewave {

/// A colour as CSS text gives it: red, green and blue as fractions of 255, alpha as written. Nothing is
/// clamped, so "rgb(510, 0, 0, 2)" is red 2 at alpha 2.
struct CSSColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    /// The nearest colour that a painter holds: each component brought into 0 to 1.
    [[nodiscard]] QColor painterColor() const;

    bool operator==(const CSSColor&) const = default;
};

/// A colour of CSS text: "rgb(r, g, b)" or "rgba(r, g, b, a)" with channels of 0 to 255 and an alpha of 0
/// to 1, neither clamped; or hexadecimal "#RGB", "#RRGGBB" or "#RRGGBBAA", the "#" optional. White space
/// around it is ignored. None for anything else: a percentage, "#ffff", a "0x", a sign.
[[nodiscard]] std::optional<CSSColor> cssColor(std::string_view text);

} // namespace lyrewave
