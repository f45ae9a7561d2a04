#pragma once

#include "Platform/Base/Geometry.h"

namespace lyrewave {

namespace WidgetPageCoordinates {

/// A point in a view's coordinates in page coordinates, neither rounded nor clamped.
[[nodiscard]] Point pagePoint(Point point, const Rect& bounds, bool isFlipped);

} // namespace WidgetPageCoordinates

} // namespace lyrewave
