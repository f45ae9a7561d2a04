/*
 * Decodes a picture, draws it at its final size on a fresh bitmap and encodes that as JPEG. The
 * overload for bytes only decodes: bytes that fail to do so reach the other overload as a null
 * image, which it refuses. A failure to allocate the bitmap or to encode it also gives nothing.
 */
#include "LyrewaveKit/Widget/Artwork/WidgetArtwork.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lyrewave::WidgetArtwork {

std::optional<Bytes> jpegData(ByteView from, double maxPixelSize, double compressionFactor) {
    QByteArray data(reinterpret_cast<const char*>(from.data()), static_cast<qsizetype>(from.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return jpegData(reader.read(), maxPixelSize, compressionFactor);
}

std::optional<Bytes> jpegData(const QImage& from, double maxPixelSize, double compressionFactor) {
    if (from.isNull() || from.width() < 1 || from.height() < 1)
        return std::nullopt;
    // A picture of 1024 by 512 with a limit of 256 gets the scale 0.25 and becomes 256 by 128; one
    // of 128 by 64 would get 2, which is cut to 1. A NaN limit leaves the size alone.
    const double quotient = maxPixelSize / std::max(from.width(), from.height());
    const double scale = std::isnan(quotient) ? 1.0 : std::min(quotient, 1.0);
    // Truncated toward zero; a negative or NaN scale gives no size at all.
    const double width = std::trunc(scale * from.width());
    const double height = std::trunc(scale * from.height());
    // A picture of 1000 by 2 with a limit of 100 ends here, as its height of 0.2 is truncated to
    // 0.
    if (!(width >= 1) || !(height >= 1))
        return std::nullopt;
    QImage bitmap(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGBA8888);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);
    {
        // The block ends the painter, and with it all drawing on the bitmap, before the writer
        // reads it.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width, height), from);
    }

    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    // Qt's quality runs from 0 to 100; a factor that is not a number leaves the writer's own.
    if (!std::isnan(compressionFactor))
        writer.setQuality(static_cast<int>(std::lround(std::clamp(compressionFactor, 0.0, 1.0) * 100)));
    if (!writer.write(bitmap))
        return std::nullopt;
    return Bytes(encoded.begin(), encoded.end());
}

} // namespace lyrewave::WidgetArtwork
