/*
 * Draws the shadow of an outline into a transparent pixmap, then cuts the outline itself out, so
 * that nothing darkens a translucent shape placed over it. The work is done in device pixels, with
 * the painters scaled to take logical coordinates.
 */
#include "Platform/UI/Shadow.h"

#include "Platform/UI/Blur.h"

#include <QPainter>

#include <cmath>

namespace lyrewave {

QPixmap outsideShadow(QSizeF size, const QPainterPath& outline, const ShadowStyle& style,
                      double devicePixelRatio) {
    // Rounded up so that a fractional size loses no edge: 10.5 at a ratio of 1.5 is 15.75, giving
    // 16 pixels.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio)));
    QImage caster(pixels, QImage::Format_ARGB32_Premultiplied);
    caster.fill(Qt::transparent);
    {
        QPainter painter(&caster);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.translate(style.offset);
        painter.fillPath(outline, QColor(0, 0, 0, static_cast<int>(std::lround(255 * style.opacity))));
    }
    // A blur of this reach spreads about as far as a shadow of that radius is expected to.
    QImage shadow = blurred(caster, style.radius * devicePixelRatio / 2);
    {
        // This painter has no offset, so the hole lies where the shape is and not where its shadow
        // falls.
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(outline, Qt::black);
    }
    QPixmap result = QPixmap::fromImage(std::move(shadow));
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace lyrewave
