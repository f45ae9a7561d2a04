/*
 * Paints one vector drawing into a transparent image for each of seven sizes and gathers them in a
 * QIcon. The drawing uses fixed canvas coordinates and the painter's scale fits them to the size,
 * so a change to the artwork reaches all sizes.
 */
#include "AddOnInstaller/Views/InstallerIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lyrewave {
namespace {

/// Draws on a 100 x 100 canvas.
void draw(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);

    // The tile, a little inside the canvas as desktop icons are.
    QPainterPath tile;
    tile.addRoundedRect(QRectF(6, 6, 88, 88), 21, 21);
    QLinearGradient depth(QPointF(0, 6), QPointF(0, 94));
    depth.setColorAt(0, QColor(0x6D, 0x4B, 0xF2));
    depth.setColorAt(1, QColor(0x2B, 0x1F, 0x7A));
    painter.fillPath(tile, depth);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 1));
    painter.drawPath(tile);

    const QColor white(0xFA, 0xF8, 0xFF);
    // The shackle.
    painter.setPen(QPen(white, 7, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(36, 48);
    shackle.lineTo(36, 38);
    // The arc's box is centred on (50, 38). It starts at 180 degrees, where the left leg ends at
    // (36, 38), and sweeps clockwise over the top to (64, 38), where the right leg begins.
    shackle.arcTo(QRectF(36, 22, 28, 32), 180, -180);
    shackle.lineTo(64, 48);
    painter.drawPath(shackle);

    // The body.
    painter.setPen(Qt::NoPen);
    painter.setBrush(white);
    // Starts at y = 46 and is painted after the shackle, so it covers the legs' ends at 48.
    painter.drawRoundedRect(QRectF(26, 46, 48, 36), 8, 8);

    // A note on the body: two heads joined by a beam.
    const QColor ink(0x3A, 0x2A, 0x9A);
    painter.setBrush(ink);
    painter.drawEllipse(QRectF(38, 68, 9, 7));
    painter.drawEllipse(QRectF(53, 65, 9, 7));
    painter.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(46, 71), QPointF(46, 54));
    painter.drawLine(QPointF(61, 68), QPointF(61, 51));
    painter.setPen(QPen(ink, 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(46, 55), QPointF(61, 52));
}

} // namespace

QIcon installerIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256, 512}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // At size 32 the factor is 0.32, which makes the 88-unit tile about 28 pixels wide.
        painter.scale(size / 100.0, size / 100.0);
        draw(painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace lyrewave
