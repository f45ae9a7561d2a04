/*
 * Paints a glass pane in layers, and prepares the blurred picture that can lie beneath it.
 * Painting lays down the backdrop if there is one, then a dark vertical tint, then a light edge.
 * The blurring is a separate step whose result the caller can keep and pass in for painting.
 */
#include "Platform/UI/GlassPane.h"

#include "Platform/Pixels/Pixels.h"

#include <QLinearGradient>

namespace lyrewave {

void GlassPane::paint(QPainter& painter, const QPainterPath& outline, const QImage* backdrop) {
    const QRectF bounds = outline.boundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (backdrop && !backdrop->isNull()) {
        painter.setClipPath(outline, Qt::IntersectClip);
        // Drawn from the painter's origin and not from the pane's corner, so the part that shows
        // through is the part behind the pane.
        painter.drawImage(QPointF(0, 0), *backdrop);
        painter.setClipping(false);
    }
    // Over pure white this still leaves a grey of about 80: white text keeps a contrast of 5.5 to 1 and
    // more, the artist's dimmed text above 3.5 to 1.
    QLinearGradient tint(bounds.topLeft(), bounds.bottomLeft());
    tint.setColorAt(0, QColor(34, 34, 40, 178));
    tint.setColorAt(1, QColor(14, 14, 18, 188));
    painter.fillPath(outline, tint);

    // The light edge: brightest along the top, fading down the sides.
    QLinearGradient edge(bounds.topLeft(), bounds.bottomLeft());
    edge.setColorAt(0, QColor(255, 255, 255, 64));
    edge.setColorAt(0.35, QColor(255, 255, 255, 20));
    edge.setColorAt(1, QColor(255, 255, 255, 14));
    QPen pen(QBrush(edge), 1.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    // The pen is centred on the outline, so clipping to it keeps only the inner half of the
    // stroke, half a unit wide.
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.drawPath(outline);
    painter.restore();
}

QImage GlassPane::frost(const QImage& backdrop, double devicePixelRatio) {
    const QImage sharp = backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sharp.isNull())
        return {};
    pixels::Picture picture{.width = sharp.width(), .height = sharp.height(), .pixels = {}};
    // Rows are packed at four bytes a pixel with no padding, which is the row length used again
    // for the result below.
    picture.pixels.reserve(std::size_t(sharp.width()) * std::size_t(sharp.height()) * 4);
    for (int y = 0; y < sharp.height(); ++y)
        picture.pixels.insert(picture.pixels.end(), sharp.constScanLine(y),
                              sharp.constScanLine(y) + std::ptrdiff_t(sharp.width()) * 4);
    const pixels::Picture frosted = pixels::frosted(picture);
    QImage result(frosted.pixels.data(), frosted.width, frosted.height, frosted.width * 4,
                  QImage::Format_ARGB32_Premultiplied);
    // The image so far only borrows the pixels of frosted, which go when this function returns, so
    // it needs its own copy.
    result = result.copy();
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace lyrewave
