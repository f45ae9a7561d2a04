/*
 * Draws a named symbol in a colour on a square transparent canvas and encodes it as PNG.
 * rasterize() leads: opticalOffset() tells it how far to move the symbol, layoutReference() which
 * box to fit into the canvas, and both leave symbols outside their name lists to their own bounds.
 * Each of the three methods keeps results in a cache of its own under a text key, so a new
 * argument that affects a result has to go into the key too.
 */
#include "LyrewaveKit/NowPlaying/SymbolRasterizer/SFSymbolRasterizer.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/NowPlaying/SymbolRasterizer/CSSColor.h"
#include "Platform/Base/Text.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace lyrewave {

namespace {

constexpr const Logger& logger = KitLoggers::symbolRasterizer;

/// The largest side drawn, in pixels.
constexpr double largestSide = 8192;

// Symbols that share one box, the largest width and height among them, so that a change from one
// to another keeps the scale.
constexpr std::array<std::string_view, 10> speakerFamily = {
    "speaker",        "speaker.fill",        "speaker.wave.1", "speaker.wave.1.fill",
    "speaker.wave.2", "speaker.wave.2.fill", "speaker.wave.3", "speaker.wave.3.fill",
    "speaker.slash",  "speaker.slash.fill"};
constexpr std::array<std::span<const std::string_view>, 1> layoutGroups = {speakerFamily};

// Symbols centred by the smallest circle around their shape instead of by their bounds. Names have
// to match exactly.
constexpr std::array<std::string_view, 10> opticallyCentred = {"play",
                                                               "play.fill",
                                                               "arrowtriangle.left.fill",
                                                               "arrowtriangle.right.fill",
                                                               "arrowtriangle.up.fill",
                                                               "arrowtriangle.down.fill",
                                                               "arrowtriangle.backward.fill",
                                                               "arrowtriangle.forward.fill",
                                                               "triangle",
                                                               "triangle.fill"};

// Gives the index instead of the names, as it also serves as the group's part of a cache key.
[[nodiscard]] std::optional<std::size_t> layoutGroup(std::string_view name) {
    for (std::size_t group = 0; group < layoutGroups.size(); ++group)
        if (std::ranges::find(layoutGroups[group], name) != layoutGroups[group].end())
            return group;
    return std::nullopt;
}

// Joins the parts with bars in the order given. Numbers are turned into text first, so a size
// given as a whole number or as a double has the same key.
template <class... Parts>
[[nodiscard]] std::string key(const Parts&... parts) {
    std::string joined;
    const auto add = [&](const auto& part) {
        if (!joined.empty())
            joined += '|';
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(part)>>)
            joined += Text::shortestDecimalText(static_cast<double>(part));
        else
            joined += part;
    };
    (add(parts), ...);
    return joined;
}

/// Halves away from zero.
[[nodiscard]] double rounded(double value) {
    return std::round(value);
}

/// The side in pixels; none when there is no canvas to be had.
[[nodiscard]] std::optional<int> canvasSide(double pointSize, double scale) {
    const double side = rounded(pointSize * scale);
    // 22 points at scale 2 give 44 pixels, while 0.2 points at scale 2 round to 0 and give none.
    // The factors are tested on their own because two negative ones have a positive product. The
    // limit also keeps the conversion to int in range.
    if (!std::isfinite(side) || side < 1 || side > largestSide || !(pointSize > 0) || !(scale > 0))
        return std::nullopt;
    return static_cast<int>(side);
}

// The image is null when its memory cannot be had, which callers have to test before painting.
[[nodiscard]] QImage canvas(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

/// `symbol` with its bounds moved to `origin` and scaled by `factor`.
[[nodiscard]] QPainterPath placed(const QPainterPath& symbol, QPointF origin, double factor) {
    const QRectF bounds = symbol.boundingRect();
    // The transforms apply to a point from the last to the first: bounds to zero, then scale, then
    // origin. With bounds from (2, 3), factor 2 and origin (5, 5), the point (4, 3) becomes (2,
    // 0), (4, 0) and at last (9, 5).
    QTransform transform;
    transform.translate(origin.x(), origin.y());
    transform.scale(factor, factor);
    transform.translate(-bounds.left(), -bounds.top());
    return transform.map(symbol);
}

// The scale at which the whole size fits a square of the point size: 40 by 25 into 20 gives the
// smaller of 0.5 and 0.8. An empty size keeps scale 1 instead of dividing by zero.
[[nodiscard]] double fit(double pointSize, QSizeF size) {
    if (size.width() > 0 && size.height() > 0)
        return std::min(pointSize / size.width(), pointSize / size.height());
    return 1;
}

[[nodiscard]] double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

[[nodiscard]] SFSymbolRasterizer::MECircle diameter(QPointF a, QPointF b) {
    return {(a + b) / 2, distance(a, b) / 2};
}

// The circle through three points, from the formula for the circumcentre. For (0, 0), (4, 0) and
// (0, 3), d is 24, the centre (2, 1.5) and the radius 2.5.
[[nodiscard]] SFSymbolRasterizer::MECircle through(QPointF a, QPointF b, QPointF c) {
    const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
    // Points in a line make d zero, or nearly so after rounding, and have no such circle.
    if (std::abs(d) > 0.000001) {
        const double aa = a.x() * a.x() + a.y() * a.y();
        const double bb = b.x() * b.x() + b.y() * b.y();
        const double cc = c.x() * c.x() + c.y() * c.y();
        const QPointF centre((aa * (b.y() - c.y()) + bb * (c.y() - a.y()) + cc * (a.y() - b.y())) / d,
                             (aa * (c.x() - b.x()) + bb * (a.x() - c.x()) + cc * (b.x() - a.x())) / d);
        return {centre, distance(centre, a)};
    }
    // In a line: the widest of the three diameters, the earlier on a tie.
    SFSymbolRasterizer::MECircle widest = diameter(a, b);
    for (const SFSymbolRasterizer::MECircle& other : {diameter(b, c), diameter(a, c)})
        if (other.radius > widest.radius)
            widest = other;
    return widest;
}

} // namespace

// Ignores case and takes any unknown name as regular. The cache keys hold the weight as it was
// written, so "Bold" and "bold" are drawn separately.
SymbolWeight SFSymbolRasterizer::fontWeight(std::string_view name) {
    std::string lower(name);
    std::ranges::transform(lower, lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    const std::pair<std::string_view, SymbolWeight> weights[] = {
        {"ultralight", SymbolWeight::ultralight}, {"thin", SymbolWeight::thin},
        {"light", SymbolWeight::light},           {"regular", SymbolWeight::regular},
        {"normal", SymbolWeight::regular},        {"medium", SymbolWeight::medium},
        {"semibold", SymbolWeight::semibold},     {"bold", SymbolWeight::bold},
        {"heavy", SymbolWeight::heavy},           {"black", SymbolWeight::black}};
    for (const auto& [text, weight] : weights)
        if (lower == text)
            return weight;
    return SymbolWeight::regular;
}

// Grows the circle point by point. After each pass of the outer loop it encloses the points up to
// i. A point left outside has to lie on the edge of the new circle, so the inner loops go over the
// earlier points again with one and then two edge points held fixed. The points come by value
// because they are reordered.
std::optional<SFSymbolRasterizer::MECircle>
SFSymbolRasterizer::minimalEnclosingCircle(std::vector<QPointF> points) {
    if (points.empty())
        return std::nullopt;
    // Shuffled, the incremental construction takes expected linear time.
    std::mt19937_64 generator(std::random_device{}());
    std::ranges::shuffle(points, generator);
    const auto inside = [](const MECircle& circle, QPointF point) {
        // The slack keeps a point that defines the circle from counting as outside through
        // rounding.
        return distance(circle.center, point) <= circle.radius + 0.0001;
    };
    MECircle circle{points[0], 0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (inside(circle, points[i]))
            continue;
        circle = {points[i], 0};
        for (std::size_t j = 0; j < i; ++j) {
            if (inside(circle, points[j]))
                continue;
            circle = diameter(points[i], points[j]);
            for (std::size_t k = 0; k < j; ++k)
                if (!inside(circle, points[k]))
                    circle = through(points[i], points[j], points[k]);
        }
    }
    return circle;
}

QSizeF SFSymbolRasterizer::layoutReference(std::string_view name, std::string_view weight, QSizeF own,
                                           double pointSize) {
    const std::optional<std::size_t> group = layoutGroup(name);
    if (!group)
        return own;
    // Keyed by group and not by name, so the members share one entry.
    const std::string cacheKey = key(static_cast<double>(*group), pointSize, weight);
    if (const auto found = layoutReferenceCache_.find(cacheKey); found != layoutReferenceCache_.end())
        return found->second;
    QSizeF largest(0, 0);
    for (const std::string_view member : layoutGroups[*group]) {
        const QSizeF size = Symbols::path(member, pointSize, fontWeight(weight)).boundingRect().size();
        // Width and height grow separately: 20 by 10 and 15 by 12 make 20 by 12.
        largest = largest.expandedTo(size);
    }
    const QSizeF reference = largest.width() > 0 && largest.height() > 0 ? largest : own;
    layoutReferenceCache_.emplace(cacheKey, reference);
    return reference;
}

// Finds the move by drawing the symbol with its bounds in the middle of a canvas and measuring
// where the circle around its covered pixels lies.
QPointF SFSymbolRasterizer::opticalOffset(const QPainterPath& symbol, std::string_view name, double pointSize,
                                          std::string_view weight, double scale) {
    if (std::ranges::find(opticallyCentred, name) == opticallyCentred.end())
        return {0, 0};
    const std::string cacheKey = key(name, pointSize, weight, scale);
    if (const auto found = symbolOpticalOffsetCache_.find(cacheKey); found != symbolOpticalOffsetCache_.end())
        return found->second;
    // Also keeps the zero offsets of drawings that gave no circle, so these are not drawn again.
    const auto remember = [&](QPointF offset) {
        symbolOpticalOffsetCache_.emplace(cacheKey, offset);
        return offset;
    };

    const std::optional<int> side = canvasSide(pointSize, scale);
    QImage image = side ? canvas(*side) : QImage();
    if (image.isNull())
        return remember({0, 0});
    const QSizeF own = symbol.boundingRect().size();
    const double factor = fit(pointSize, own);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Uses the rounded side and not the scale, so that the point square fills the canvas
        // exactly: 22.3 points at scale 2 have 45 pixels, not 44.6.
        painter.scale(*side / pointSize, *side / pointSize);
        const QPointF origin((pointSize - own.width() * factor) / 2, (pointSize - own.height() * factor) / 2);
        painter.fillPath(placed(symbol, origin, factor), Qt::black);
    }

    // The covered pixels that touch an uncovered one or the edge, each at its centre.
    const int n = *side;
    // Positions off the canvas count as uncovered, and the range tests have to come before the
    // pixel is read. Alpha below 31 of 255 leaves out the faintest antialiased edge.
    const auto covered = [&](int column, int row) {
        return column >= 0 && row >= 0 && column < n && row < n && qAlpha(image.pixel(column, row)) >= 31;
    };
    // Pixels further inside cannot widen the circle, so leaving them out only saves work.
    std::vector<QPointF> boundary;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            if (covered(column, row) && !(covered(column - 1, row) && covered(column + 1, row) &&
                                          covered(column, row - 1) && covered(column, row + 1)))
                boundary.emplace_back(column + 0.5, row + 0.5);
    // On a side of 44 pixels at scale 2 and factor 1, a circle centred at (20, 22) gives a move of
    // 1 point to the right: (22 - 20) / 2.
    const std::optional<MECircle> circle = minimalEnclosingCircle(std::move(boundary));
    if (!circle)
        return remember({0, 0});
    // In the symbol's own points, so that it holds at whatever scale the symbol is then drawn.
    return remember(
        {(n / 2.0 - circle->center.x()) / scale / factor, (n / 2.0 - circle->center.y()) / scale / factor});
}

std::optional<Bytes> SFSymbolRasterizer::rasterize(std::string_view name, double pointSize,
                                                   std::string_view weight, std::string_view color,
                                                   double scale) {
    // Only finished images enter this cache. A request that gives none is tried again the next
    // time, and an unknown name is logged again.
    const std::string cacheKey = key(name, pointSize, weight, color, scale);
    if (const auto found = symbolCache_.find(cacheKey); found != symbolCache_.end())
        return found->second;

    if (!Symbols::exists(name)) {
        logger.error("SF Symbol not found: %{public}s", std::string(name));
        return std::nullopt;
    }
    const std::optional<int> side = canvasSide(pointSize, scale);
    if (!side)
        return std::nullopt;
    const QPainterPath symbol = Symbols::path(name, pointSize, fontWeight(weight));
    // A colour that cannot be read gives white.
    const QColor tint = cssColor(color).transform(&CSSColor::painterColor).value_or(QColor(Qt::white));

    const QSizeF own = symbol.boundingRect().size();
    const QPointF shift = opticalOffset(symbol, name, pointSize, weight, scale);
    // A symbol moved off the middle of its bounds still has to fit: its box grows by the move on both
    // sides, as the symbol has no margin of its own to move into.
    const QSizeF margin(2 * std::abs(shift.x()), 2 * std::abs(shift.y()));
    const QSizeF reference = layoutReference(name, weight, own, pointSize) + margin;
    const double factor = fit(pointSize, reference);
    // Adding the absolute move makes the offset count from the corner of the grown box. Take a
    // symbol 20 points wide on 22 points: a move of 1 makes the box 22 wide, the factor 1 and the
    // offset 2, so the symbol spans 2 to 22. A move of -1 gives offset 0 and a span of 0 to 20.
    const QPointF offset = shift * factor + QPointF(std::abs(shift.x()), std::abs(shift.y())) * factor;
    // Includes the margin because the offset already does.
    const double drawnHeight = own.height() + margin.height();

    QImage image = canvas(*side);
    if (image.isNull())
        return std::nullopt;
    {
        // This painter, too, has to end before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(*side / pointSize, *side / pointSize);
        // Its origin on the pixel grid. Across, the family's box places the symbol, so that members share
        // their left edge; down, its own height does.
        const QPointF origin(rounded(scale * (offset.x() + (pointSize - reference.width() * factor) / 2)) /
                                 scale,
                             rounded(scale * (offset.y() + (pointSize - drawnHeight * factor) / 2)) / scale);
        painter.fillPath(placed(symbol, origin, factor), Qt::black);
        // Over exactly the pixels that the symbol covers, keeping their coverage: a translucent colour
        // darkens the black symbol rather than fading it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        // Covers the whole canvas, as the painter still counts in points.
        painter.fillRect(QRectF(0, 0, pointSize, pointSize), tint);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return std::nullopt;
    // Counts finished drawings, not answers from the cache.
    ++drawnCount_;
    Bytes bytes(png.begin(), png.end());
    symbolCache_.emplace(cacheKey, bytes);
    return bytes;
}

} // namespace lyrewave
