#pragma once

#include "Platform/Base/Geometry.h"

#include <optional>

/// The part of a widget window, in screen coordinates (y upwards), over which the pointer counts as
/// hovering it: its content, or the whole window when the content is unknown or outside it.
namespace lyrewave::WidgetHoverRegion {

/// The content bounds are in page coordinates, y downwards from the top of the window's content.
[[nodiscard]] Rect frame(const std::optional<Rect>& contentBounds, const Rect& windowFrame);

/// Half-open.
[[nodiscard]] bool contains(Point point, const std::optional<Rect>& contentBounds, const Rect& windowFrame);

} // namespace lyrewave::WidgetHoverRegion
