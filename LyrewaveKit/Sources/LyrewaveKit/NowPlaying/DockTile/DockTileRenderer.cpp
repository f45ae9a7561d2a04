/*
 * Draws artwork or a placeholder note into a transparent square image for the Dock tile. The two
 * picture functions hand a view's `paint` to the callback overload of `render`, which makes the
 * bitmap, sets its pixel ratio and runs the callback in points. Both views share one geometry: a
 * centred square, an outline rounded by its width, and a shadow that goes down before the shape
 * covering it.
 */
#include "LyrewaveKit/NowPlaying/DockTile/DockTileRenderer.h"

#include "Platform/UI/Blur.h"
#include "Platform/UI/ContinuousCorners.h"
#include "Platform/UI/Symbols.h"

#include <cmath>

namespace lyrewave {

namespace {

/// The icon's square, 0.8 of the shorter side, in the middle of `rect`.
[[nodiscard]] QRectF iconSquare(const QRectF& rect) {
    // On a tile of 256 points the side is 204.8, and the square starts at 128 - 102.4 = 25.6.
    const double side = 0.8 * std::min(rect.width(), rect.height());
    return {rect.center().x() - side / 2, rect.center().y() - side / 2, side, side};
}

/// Black at 0.3 around the rounded square, blurred by 0.015 of its side and lifted by 0.01 of it.
void paintShadow(QPainter& painter, const QPainterPath& shape, double side) {
    const double ratio = painter.device()->devicePixelRatioF();
    // Room for the blur to fade out: for a side of 204.8 the margin is 20.48 points, against a
    // blur of 3.07.
    const QRectF reach = shape.boundingRect().adjusted(-0.1 * side, -0.1 * side, 0.1 * side, 0.1 * side);
    QImage mask(QSize(qRound(reach.width() * ratio), qRound(reach.height() * ratio)),
                QImage::Format_ARGB32_Premultiplied);
    // A rect too small to give a whole pixel makes a null image; the shape is then drawn without a
    // shadow.
    if (mask.isNull())
        return;
    mask.fill(Qt::transparent);
    {
        QPainter shadow(&mask);
        shadow.setRenderHint(QPainter::Antialiasing);
        shadow.scale(ratio, ratio);
        // Applied before the scaling, so it moves in points and brings the margin's corner to the
        // mask's origin.
        shadow.translate(-reach.topLeft());
        shadow.fillPath(shape, QColor(0, 0, 0, qRound(0.3 * 255)));
    }
    const QImage soft = blurred(mask, 0.015 * side * ratio);
    painter.drawImage(reach.translated(0, -0.01 * side), soft);
}

} // namespace

void DockIconView::paint(QPainter& painter, const QRectF& rect) const {
    const QRectF square = iconSquare(rect);
    const QPainterPath shape = continuousRoundedRect(square, 0.2 * square.width());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintShadow(painter, shape, square.width());
    // Set after the shadow, which lies mostly outside the shape and would be cut off by the clip.
    painter.setClipPath(shape);
    // Stretched: the square takes the whole picture, whatever its shape.
    painter.drawImage(square, image);
    painter.restore();
}

void DockIconPlaceholderView::paint(QPainter& painter, const QRectF& rect) const {
    const QRectF square = iconSquare(rect);
    const QPainterPath shape = continuousRoundedRect(square, 0.2 * square.width());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintShadow(painter, shape, square.width());
    painter.fillPath(shape, Qt::black);
    painter.translate(square.center());
    painter.fillPath(Symbols::path("music.note", 0.42 * square.width(), SymbolWeight::regular),
                     QColor(255, 255, 255, qRound(0.4 * 255)));
    painter.restore();
}

namespace DockTileRenderer {

std::optional<QImage> render(const Content& content, double sidePoints) {
    const double pixels = std::round(sidePoints * scale);
    // Checked before the casts below, since turning NaN or a double beyond int's range into an int
    // is undefined.
    if (!std::isfinite(pixels) || pixels < 1 || pixels > 16384)
        return std::nullopt;
    QImage image(static_cast<int>(pixels), static_cast<int>(pixels), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        content(painter, QRectF(0, 0, sidePoints, sidePoints));
    }
    return image;
}

std::optional<QImage> render(const QImage& artwork, double sidePoints) {
    const DockIconView view{artwork};
    return render([&](QPainter& painter, const QRectF& rect) { view.paint(painter, rect); }, sidePoints);
}

std::optional<QImage> renderPlaceholder(double sidePoints) {
    return render(
        [](QPainter& painter, const QRectF& rect) { DockIconPlaceholderView{}.paint(painter, rect); },
        sidePoints);
}

} // namespace DockTileRenderer
} // namespace lyrewave
