#pragma once

#include <QPainterPath>
#include <QRectF>

namespace lyrewave {

/// A rounded rectangle whose corners ease into its sides: the curvature grows from zero along each side
/// instead of jumping to 1/radius as a circular arc does. A corner reaches 1.528 times `radius` into each
/// side; a rectangle too small for that gets proportionally smaller corners.
[[nodiscard]] QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

} // namespace lyrewave
