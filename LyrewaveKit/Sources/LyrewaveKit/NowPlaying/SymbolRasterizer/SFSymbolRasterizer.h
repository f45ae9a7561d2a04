#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/UI/Symbols.h"

#include <QPointF>
#include <QSizeF>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// Draws a named symbol as a square PNG of `pointSize` points at a pixel scale, tinted by CSS colour
/// text. Glyphs of one family line up: the speaker family shares one box, so that every member has the
/// same scale and left edge whatever its waves; and the triangles are centred by their smallest
/// enclosing circle rather than their bounds, which puts their weight in the middle.
///
/// Every picture is kept for the life of the rasteriser, by name, size, weight text, colour text and
/// scale as given: "#FFF" and "#fff" are two pictures. Main thread only.
class SFSymbolRasterizer {
public:
    struct MECircle {
        QPointF center;
        double radius = 0;
    };

    /// The PNG of `pointSize` × `scale` pixels a side, rounded; none for an unknown symbol (logged), or a
    /// size that gives no canvas. A colour that does not read draws white, a weight that does not read
    /// regular.
    [[nodiscard]] std::optional<Bytes> rasterize(std::string_view name, double pointSize,
                                                 std::string_view weight, std::string_view color,
                                                 double scale);

    /// "ultralight" to "black", in any letter case; "normal" is regular, and so is anything else.
    [[nodiscard]] static SymbolWeight fontWeight(std::string_view name);

    /// The smallest circle around the points; none without points.
    [[nodiscard]] static std::optional<MECircle> minimalEnclosingCircle(std::vector<QPointF> points);

    /// How many pictures have been drawn rather than taken from the cache.
    [[nodiscard]] std::size_t drawnCount() const { return drawnCount_; }

private:
    [[nodiscard]] QSizeF layoutReference(std::string_view name, std::string_view weight, QSizeF own,
                                         double pointSize);
    [[nodiscard]] QPointF opticalOffset(const QPainterPath& symbol, std::string_view name, double pointSize,
                                        std::string_view weight, double scale);

    std::map<std::string, Bytes, std::less<>> symbolCache_;
    /// In the symbol's own points, downwards.
    std::map<std::string, QPointF, std::less<>> symbolOpticalOffsetCache_;
    std::map<std::string, QSizeF, std::less<>> layoutReferenceCache_;
    std::size_t drawnCount_ = 0;
};

} // namespace lyrewave
