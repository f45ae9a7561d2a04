#include "Platform/UI/ContinuousCorners.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lyrewave {

namespace {

// One corner is two cubics that meet on the diagonal, where a circle of the radius would pass. Each
// cubic has its first three points on its side, so its curvature is zero where it leaves the side.
constexpr double reach = 1.528;
constexpr double inner = 1.057;
constexpr double diagonal = 1 - 1 / std::numbers::sqrt2;

/// A corner at `corner`, entered along `along` (a unit vector pointing away from the corner along the side
/// that the path comes from) and left along `across`.
void addCorner(QPainterPath& path, QPointF corner, QPointF along, QPointF across, double radius) {
    const auto at = [&](double a, double b) { return corner + along * (a * radius) + across * (b * radius); };
    path.lineTo(at(reach, 0));
    path.cubicTo(at(inner, 0), at(2 * diagonal, 0), at(diagonal, diagonal));
    path.cubicTo(at(0, 2 * diagonal), at(0, inner), at(0, reach));
}

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const QRectF r = rect.normalized();
    const double largest = std::min(r.width(), r.height()) / 2 / reach;
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::max(0.0, largest));
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    path.moveTo(r.left() + reach * radius, r.top());
    addCorner(path, r.topRight(), {-1, 0}, {0, 1}, radius);
    addCorner(path, r.bottomRight(), {0, -1}, {-1, 0}, radius);
    addCorner(path, r.bottomLeft(), {1, 0}, {0, -1}, radius);
    addCorner(path, r.topLeft(), {0, 1}, {1, 0}, radius);
    path.closeSubpath();
    return path;
}

} // namespace lyrewave
