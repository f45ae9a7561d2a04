#include "Platform/UI/GlassPane.h"

#include "Platform/UI/Blur.h"

#include <QLinearGradient>

namespace lyrewave {

void GlassPane::paint(QPainter& painter, const QPainterPath& outline, const QImage* backdrop) {
    const QRectF bounds = outline.boundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (backdrop && !backdrop->isNull()) {
        painter.setClipPath(outline, Qt::IntersectClip);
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
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.drawPath(outline);
    painter.restore();
}

QImage GlassPane::frost(const QImage& backdrop, double devicePixelRatio) {
    // Blurring a quarter of the pixels is as good to the eye and sixteen times cheaper.
    const QSize small = (backdrop.size() / 4).expandedTo(QSize(1, 1));
    QImage reduced = backdrop.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    reduced = blurred(reduced, 6);
    QImage result = reduced.scaled(backdrop.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace lyrewave
