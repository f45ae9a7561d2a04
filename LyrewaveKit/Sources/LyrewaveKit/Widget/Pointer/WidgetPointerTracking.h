#pragma once

#include "Platform/Base/Geometry.h"
#include "WidgetPagePoint.h"

#include <optional>

namespace lyrewave {

namespace WidgetPointerTracking {

/// The spacing of moves sent to pages, in seconds.
inline constexpr double minimumInterval = 1.0 / 30;

/// The page point under a screen point (y upwards), given the window's frame on screen and the web
/// view's frame in the window; nothing outside the view or for a value that is not finite.
[[nodiscard]] std::optional<WidgetPagePoint> pagePoint(Point screenPoint, const Rect& windowFrame,
                                                       const Rect& viewFrame);

} // namespace WidgetPointerTracking

} // namespace lyrewave
