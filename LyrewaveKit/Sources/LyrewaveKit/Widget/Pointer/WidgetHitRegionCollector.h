#pragma once

#include "Platform/Base/Geometry.h"
#include "Platform/Coding/Json.h"

#include <optional>
#include <string_view>

/// The page's visible content, more coarsely than its hit regions: the union of the body's children.
namespace lyrewave::WidgetHitRegionCollector {

/// An expression: [left, top, width, height] of the body's direct children, skipping those not displayed,
/// hidden, fully transparent or of zero size; null when none counts.
[[nodiscard]] std::string_view script();

/// The rectangle that the script returned, when it is four finite numbers.
[[nodiscard]] std::optional<Rect> contentBounds(const Json& value);

} // namespace lyrewave::WidgetHitRegionCollector
