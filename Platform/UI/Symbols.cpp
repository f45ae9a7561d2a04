#include "Platform/UI/Symbols.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmapCache>

#include <cmath>
#include <numbers>

namespace lyrewave::Symbols {

namespace {

/// How much heavier each weight draws, in em: outlines take it as their line width.
[[nodiscard]] double lineWidth(SymbolWeight weight) {
    switch (weight) {
    case SymbolWeight::regular:
        return 0.080;
    case SymbolWeight::medium:
        return 0.095;
    case SymbolWeight::semibold:
        return 0.110;
    }
    return 0.080;
}

[[nodiscard]] QPainterPath stroked(const QPainterPath& path, double width,
                                   Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

/// A filled shape grown by half a line: rounds its corners and thickens it with the weight.
[[nodiscard]] QPainterPath solid(const QPainterPath& shape, double width) {
    return shape.united(stroked(shape, width)).simplified();
}

/// A triangle pointing right, its tip at `tip`, `length` long and `height` high.
[[nodiscard]] QPainterPath triangle(QPointF tip, double length, double height) {
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(tip.x() - length, tip.y() - height / 2);
    path.lineTo(tip.x() - length, tip.y() + height / 2);
    path.closeSubpath();
    return path;
}

[[nodiscard]] QPainterPath heartShape() {
    // Two lobes meeting in a point at the bottom; 0.86 em wide, 0.76 em high.
    QPainterPath path;
    path.moveTo(0, 0.38);
    path.cubicTo(-0.22, 0.22, -0.43, 0.05, -0.43, -0.14);
    path.cubicTo(-0.43, -0.29, -0.32, -0.38, -0.20, -0.38);
    path.cubicTo(-0.10, -0.38, -0.03, -0.32, 0, -0.25);
    path.cubicTo(0.03, -0.32, 0.10, -0.38, 0.20, -0.38);
    path.cubicTo(0.32, -0.38, 0.43, -0.29, 0.43, -0.14);
    path.cubicTo(0.43, 0.05, 0.22, 0.22, 0, 0.38);
    path.closeSubpath();
    return path;
}

[[nodiscard]] QPainterPath speakerShape(double x) {
    // A box and a cone opening to the right, 0.5 em wide, 0.66 em high, its left edge at `x`.
    QPainterPath path;
    path.moveTo(x, -0.13);
    path.lineTo(x + 0.16, -0.13);
    path.lineTo(x + 0.44, -0.33);
    path.lineTo(x + 0.44, 0.33);
    path.lineTo(x + 0.16, 0.13);
    path.lineTo(x, 0.13);
    path.closeSubpath();
    return path;
}

/// In em, centred on the origin.
[[nodiscard]] QPainterPath build(std::string_view name, SymbolWeight weight) {
    const double line = lineWidth(weight);
    const double round = line * 0.6;
    if (name == "heart")
        return stroked(heartShape(), line * 1.1).simplified();
    if (name == "heart.fill")
        return solid(heartShape(), round);
    if (name == "play.fill")
        return solid(triangle({0.34, 0}, 0.62, 0.72), round * 1.4).translated(-0.03, 0);
    if (name == "pause.fill") {
        QPainterPath bars;
        bars.addRoundedRect(QRectF(-0.27, -0.36, 0.19, 0.72), 0.05, 0.05);
        bars.addRoundedRect(QRectF(0.08, -0.36, 0.19, 0.72), 0.05, 0.05);
        return solid(bars, round);
    }
    if (name == "forward.fill" || name == "backward.fill") {
        QPainterPath pair = triangle({0.02, 0}, 0.46, 0.52).united(triangle({0.48, 0}, 0.46, 0.52));
        pair = solid(pair, round * 1.2).translated(-0.02, 0);
        if (name == "backward.fill")
            pair = QTransform::fromScale(-1, 1).map(pair);
        return pair;
    }
    if (name == "speaker.fill")
        return solid(speakerShape(-0.22), round);
    if (name == "speaker.wave.3.fill") {
        QPainterPath waves;
        for (int wave = 0; wave < 3; ++wave) {
            const double radius = 0.22 + 0.19 * wave;
            const double sweep = 90 - 14 * wave;
            const QRectF box(-0.28 - radius, -radius, 2 * radius, 2 * radius);
            QPainterPath arc;
            arc.arcMoveTo(box, sweep / 2);
            arc.arcTo(box, sweep / 2, -sweep);
            waves.addPath(stroked(arc, line * 0.95));
        }
        return solid(speakerShape(-0.78), round).united(waves).simplified().translated(0.04, 0);
    }
    if (name == "music.note") {
        // A head tilted up to the right, a stem and a flag that curls down.
        QPainterPath head;
        head.addEllipse(QPointF(0, 0), 0.205, 0.155);
        head = QTransform().translate(-0.09, 0.25).rotate(-24).map(head);
        QPainterPath stem;
        stem.addRect(QRectF(0.04, -0.40, 0.085, 0.66));
        QPainterPath flag;
        flag.moveTo(0.04, -0.40);
        flag.lineTo(0.125, -0.40);
        flag.cubicTo(0.15, -0.29, 0.34, -0.25, 0.32, -0.03);
        flag.cubicTo(0.27, -0.14, 0.19, -0.17, 0.125, -0.17);
        flag.lineTo(0.04, -0.17);
        flag.closeSubpath();
        return solid(head.united(stem).united(flag), round * 0.6).translated(-0.02, 0);
    }
    return {};
}

/// The key of a symbol's pixmap in the pixmap cache, which the whole program shares.
[[nodiscard]] QString key(std::string_view name, double pointSize, SymbolWeight weight, const QColor& color,
                          double ratio) {
    return QStringLiteral("lyrewave.symbol|%1|%2|%3|%4|%5")
        .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
        .arg(pointSize)
        .arg(static_cast<int>(weight))
        .arg(color.rgba())
        .arg(ratio);
}

} // namespace

bool exists(std::string_view name) {
    return !build(name, SymbolWeight::regular).isEmpty();
}

QPainterPath path(std::string_view name, double pointSize, SymbolWeight weight) {
    return QTransform::fromScale(pointSize, pointSize).map(build(name, weight));
}

QPixmap pixmap(std::string_view name, double pointSize, SymbolWeight weight, const QColor& color,
               double devicePixelRatio) {
    const QString cacheKey = key(name, pointSize, weight, color, devicePixelRatio);
    if (QPixmap found; QPixmapCache::find(cacheKey, &found))
        return found;

    const QPainterPath outline = path(name, pointSize, weight);
    const QRectF bounds = outline.boundingRect();
    // Symmetric about the origin, so that the pixmap's centre is the symbol's.
    const double halfWidth = std::ceil(std::max(-bounds.left(), bounds.right())) + 1;
    const double halfHeight = std::ceil(std::max(-bounds.top(), bounds.bottom())) + 1;
    QPixmap image(QSize(static_cast<int>(std::ceil(2 * halfWidth * devicePixelRatio)),
                        static_cast<int>(std::ceil(2 * halfHeight * devicePixelRatio))));
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    if (!outline.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(halfWidth, halfHeight);
        painter.fillPath(outline, color);
    }
    QPixmapCache::insert(cacheKey, image);
    return image;
}

} // namespace lyrewave::Symbols
