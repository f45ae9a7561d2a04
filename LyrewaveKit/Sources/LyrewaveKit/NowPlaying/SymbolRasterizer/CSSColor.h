#pragma once

#include <QColor>

#include <optional>
#include <string_view>

namespace lyrewave {

/// A colour of CSS text: "rgb(r, g, b)" or "rgba(r, g, b, a)" with channels of 0 to 255 and an alpha of 0
/// to 1, neither clamped; or hexadecimal "#RGB", "#RRGGBB" or "#RRGGBBAA", the "#" optional. White space
/// around it is ignored. None for anything else: a percentage, "#ffff", a "0x", a sign.
[[nodiscard]] std::optional<QColor> cssColor(std::string_view text);

} // namespace lyrewave
