#pragma once

#include <QImage>
#include <QPainter>

#include <functional>
#include <optional>

namespace lyrewave {

/// The artwork as a rounded icon: stretched to a square of 0.8 of the shorter side, with rounded
/// continuous corners and a soft shadow, in the middle.
struct DockIconView {
    QImage image;

    void paint(QPainter& painter, const QRectF& rect) const;
};

/// The icon of a track without artwork: a black rounded square with a faint note.
struct DockIconPlaceholderView {
    void paint(QPainter& painter, const QRectF& rect) const;
};

/// Draws the tile's pictures at twice their size in points: 512 pixels a side at the usual 256 points.
namespace DockTileRenderer {

/// Points.
inline constexpr double side = 256;
inline constexpr double scale = 2;

using Content = std::function<void(QPainter& painter, const QRectF& rect)>;

/// `content` drawn in a square of `sidePoints`; none for a side that gives no picture.
[[nodiscard]] std::optional<QImage> render(const Content& content, double sidePoints = side);
[[nodiscard]] std::optional<QImage> render(const QImage& artwork, double sidePoints = side);
[[nodiscard]] std::optional<QImage> renderPlaceholder(double sidePoints = side);

} // namespace DockTileRenderer
} // namespace lyrewave
