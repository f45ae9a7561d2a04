#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace lyrewave {

/// A pane of dark smoked glass: dark enough that white text reads on it over any picture, bright or dark,
/// with a faint light edge at the top. Given what lies behind it, it shows that picture blurred through
/// the tint; without it, the tint alone is laid over whatever the window shows.
class GlassPane {
public:
    /// Draws the pane inside `outline`, in the painter's coordinates. `backdrop`, when given, holds what
    /// lies behind the painter's area at the painter's scale, already blurred (see `frost`).
    static void paint(QPainter& painter, const QPainterPath& outline, const QImage* backdrop = nullptr);

    /// The picture as the glass shows it, blurred as the glass above a lock blurs the locker's picture.
    [[nodiscard]] static QImage frost(const QImage& backdrop, double devicePixelRatio);
};

} // namespace lyrewave
