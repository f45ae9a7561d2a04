#pragma once

#include <QPainterPath>
#include <QPixmap>

namespace lyrewave {

struct ShadowStyle {
    double opacity = 0.25;
    /// The blur's reach, in points.
    double radius = 22;
    /// Where the shadow falls, in points; positive y is downwards.
    QPointF offset{0, 8};
};

/// The soft black shadow of `outline` in an area of `size` points, with nothing inside the outline, so
/// that it darkens only what lies around the shape and never what shows through it.
[[nodiscard]] QPixmap outsideShadow(QSizeF size, const QPainterPath& outline, const ShadowStyle& style,
                                    double devicePixelRatio);

} // namespace lyrewave
