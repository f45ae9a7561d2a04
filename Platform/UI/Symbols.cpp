#include "Platform/UI/Symbols.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmapCache>

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

namespace lyrewave::Symbols {

namespace {

/// How much heavier each weight draws, in em: outlines take it as their line width.
[[nodiscard]] double lineWidth(SymbolWeight weight) {
    switch (weight) {
    case SymbolWeight::ultralight:
        return 0.030;
    case SymbolWeight::thin:
        return 0.045;
    case SymbolWeight::light:
        return 0.062;
    case SymbolWeight::regular:
        return 0.080;
    case SymbolWeight::medium:
        return 0.095;
    case SymbolWeight::semibold:
        return 0.110;
    case SymbolWeight::bold:
        return 0.128;
    case SymbolWeight::heavy:
        return 0.146;
    case SymbolWeight::black:
        return 0.164;
    }
    return 0.080;
}

/// Outlines are made in em, where Qt's curve flattening, which works in absolute units, would turn a
/// curve into a few straight lines: every operation on curves runs this many times larger.
constexpr double fine = 1024;

[[nodiscard]] QPainterPath enlarged(const QPainterPath& path) {
    return QTransform::fromScale(fine, fine).map(path);
}

[[nodiscard]] QPainterPath reduced(const QPainterPath& path) {
    return QTransform::fromScale(1 / fine, 1 / fine).map(path);
}

[[nodiscard]] QPainterPath stroked(const QPainterPath& path, double width,
                                   Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width * fine);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return reduced(stroker.createStroke(enlarged(path)));
}

[[nodiscard]] QPainterPath unite(const QPainterPath& a, const QPainterPath& b) {
    return reduced(enlarged(a).united(enlarged(b)));
}

[[nodiscard]] QPainterPath subtract(const QPainterPath& a, const QPainterPath& b) {
    return reduced(enlarged(a).subtracted(enlarged(b)));
}

[[nodiscard]] QPainterPath simplify(const QPainterPath& path) {
    return reduced(enlarged(path).simplified());
}

/// A filled shape grown by half a line: rounds its corners and thickens it with the weight.
[[nodiscard]] QPainterPath solid(const QPainterPath& shape, double width) {
    return simplify(unite(shape, stroked(shape, width)));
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

/// Moved so that the middle of its bounds lies on the origin.
[[nodiscard]] QPainterPath centred(const QPainterPath& path) {
    const QPointF middle = path.boundingRect().center();
    return simplify(path).translated(-middle);
}

/// An arrowhead pointing along `direction` (1 right, -1 left), its tip at `tip`.
[[nodiscard]] QPainterPath arrowhead(QPointF tip, double direction, double line) {
    const QPainterPath head = solid(triangle({0, 0}, 0.10 + line * 0.8, 0.16 + line * 1.3), line * 0.4);
    QTransform place;
    place.translate(tip.x(), tip.y());
    place.scale(direction, 1);
    return place.map(head);
}

/// Two paths that cross on their way to the right, each ending in an arrowhead.
[[nodiscard]] QPainterPath shuffle(double line) {
    QPainterPath rising;
    rising.moveTo(-0.42, 0.22);
    rising.lineTo(-0.22, 0.22);
    rising.cubicTo(0.02, 0.22, 0.06, -0.22, 0.30, -0.22);
    QPainterPath falling;
    falling.moveTo(-0.42, -0.22);
    falling.lineTo(-0.22, -0.22);
    falling.cubicTo(0.02, -0.22, 0.06, 0.22, 0.30, 0.22);
    QPainterPath shape = unite(stroked(rising, line, Qt::FlatCap), stroked(falling, line, Qt::FlatCap));
    shape = unite(unite(shape, arrowhead({0.44, -0.22}, 1, line)), arrowhead({0.44, 0.22}, 1, line));
    return centred(shape);
}

/// A loop of two arrows, the upper one pointing right and the lower one left; `one` adds a 1 inside.
[[nodiscard]] QPainterPath repeat(double line, bool one) {
    QPainterPath upper;
    upper.moveTo(-0.38, 0.04);
    upper.lineTo(-0.38, -0.08);
    upper.quadTo(-0.38, -0.22, -0.24, -0.22);
    upper.lineTo(0.30, -0.22);
    QPainterPath lower = QTransform().rotate(180).map(upper);
    QPainterPath shape = unite(stroked(upper, line, Qt::FlatCap), stroked(lower, line, Qt::FlatCap));
    shape = unite(unite(shape, arrowhead({0.44, -0.22}, 1, line)), arrowhead({0.44, 0.22}, -1, line));
    if (one) {
        QPainterPath digit;
        digit.moveTo(-0.05, -0.07);
        digit.lineTo(0.02, -0.11);
        digit.lineTo(0.02, 0.11);
        shape = unite(shape, stroked(digit, line * 0.85));
    }
    return centred(shape);
}

/// "speaker", "speaker.wave.1" to "speaker.wave.3" and "speaker.slash", each also filled: one speaker
/// whose waves add to its width, so that the family lines up on its left edge.
[[nodiscard]] QPainterPath speaker(std::string_view name, double line, double round) {
    const bool filled = name.ends_with(".fill");
    if (filled)
        name.remove_suffix(5);
    int waves = 0;
    bool slashed = false;
    if (name == "speaker.wave.1")
        waves = 1;
    else if (name == "speaker.wave.2")
        waves = 2;
    else if (name == "speaker.wave.3")
        waves = 3;
    else if (name == "speaker.slash")
        slashed = true;
    else if (name != "speaker")
        return {};

    const QPainterPath body = speakerShape(0);
    QPainterPath shape = filled ? solid(body, round) : simplify(stroked(body, line * 1.1));
    for (int wave = 0; wave < waves; ++wave) {
        const double radius = 0.22 + 0.19 * wave;
        const double sweep = 90 - 14 * wave;
        const QRectF box(0.50 - radius, -radius, 2 * radius, 2 * radius);
        QPainterPath arc;
        arc.arcMoveTo(box, sweep / 2);
        arc.arcTo(box, sweep / 2, -sweep);
        shape = unite(shape, stroked(arc, line * 0.95));
    }
    if (slashed) {
        QPainterPath slash;
        slash.moveTo(-0.06, -0.40);
        slash.lineTo(0.62, 0.40);
        shape = unite(subtract(shape, stroked(slash, line * 2.6)), stroked(slash, line));
    }
    return centred(shape);
}

/// In em, centred on the origin.
[[nodiscard]] QPainterPath build(std::string_view name, SymbolWeight weight) {
    const double line = lineWidth(weight);
    const double round = line * 0.6;
    if (name == "heart")
        return simplify(stroked(heartShape(), line * 1.1));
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
        QPainterPath pair = unite(triangle({0.02, 0}, 0.46, 0.52), triangle({0.48, 0}, 0.46, 0.52));
        pair = solid(pair, round * 1.2).translated(-0.02, 0);
        if (name == "backward.fill")
            pair = QTransform::fromScale(-1, 1).map(pair);
        return pair;
    }
    if (name.starts_with("speaker"))
        return speaker(name, line, round);
    if (name == "play")
        return centred(stroked(triangle({0.34, 0}, 0.62, 0.72), line * 1.1));
    if (name == "stop" || name == "stop.fill") {
        QPainterPath square;
        square.addRoundedRect(QRectF(-0.30, -0.30, 0.60, 0.60), 0.08, 0.08);
        return name == "stop" ? simplify(stroked(square, line * 1.1)) : solid(square, round);
    }
    if (name == "triangle" || name == "triangle.fill") {
        const QPainterPath up = QTransform().rotate(-90).map(triangle({0.36, 0}, 0.66, 0.76));
        return centred(name == "triangle" ? stroked(up, line * 1.1) : solid(up, round * 1.4));
    }
    if (name.starts_with("arrowtriangle.") && name.ends_with(".fill")) {
        const std::string_view direction = name.substr(14, name.size() - 19);
        const std::pair<std::string_view, double> turns[] = {{"right", 0},  {"forward", 0},    {"down", 90},
                                                             {"left", 180}, {"backward", 180}, {"up", 270}};
        for (const auto& [word, degrees] : turns)
            if (direction == word)
                return centred(
                    QTransform().rotate(degrees).map(solid(triangle({0.30, 0}, 0.52, 0.60), round * 1.4)));
        return {};
    }
    if (name == "shuffle")
        return shuffle(line);
    if (name == "repeat" || name == "repeat.1")
        return repeat(line, name == "repeat.1");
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
        return solid(unite(unite(head, stem), flag), round * 0.6).translated(-0.02, 0);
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

namespace {

/// The outlines built so far, in em: joining and stroking curves finely takes a while. Each holds
/// thousands of points, as Qt flattens curves finely at the scale they are joined at.
struct Outlines {
    std::mutex mutex;
    std::map<std::pair<std::string, SymbolWeight>, QPainterPath, std::less<>> built;
};

[[nodiscard]] Outlines& outlines() {
    static Outlines shared;
    return shared;
}

/// Each outline, built once until they are forgotten.
[[nodiscard]] QPainterPath outline(std::string_view name, SymbolWeight weight) {
    Outlines& table = outlines();
    const std::scoped_lock lock(table.mutex);
    std::pair<std::string, SymbolWeight> key(name, weight);
    if (const auto found = table.built.find(key); found != table.built.end())
        return found->second;
    // Unknown names are not kept, so that no caller can make the table grow.
    QPainterPath shape = build(name, weight);
    if (!shape.isEmpty())
        table.built.emplace(std::move(key), shape);
    return shape;
}

} // namespace

bool exists(std::string_view name) {
    return !outline(name, SymbolWeight::regular).isEmpty();
}

QPainterPath path(std::string_view name, double pointSize, SymbolWeight weight) {
    return QTransform::fromScale(pointSize, pointSize).map(outline(name, weight));
}

void forgetOutlines() {
    Outlines& table = outlines();
    const std::scoped_lock lock(table.mutex);
    table.built.clear();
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
