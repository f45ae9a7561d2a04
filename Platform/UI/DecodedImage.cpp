#include "Platform/UI/DecodedImage.h"

#include <QBuffer>
#include <QImageReader>

namespace lyrewave {

std::optional<DecodedImage> DecodedImage::decode(ByteView bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > refusedPixels)
        return std::nullopt;
    if (size.width() > largestSide || size.height() > largestSide)
        reader.setScaledSize(
            size.scaled(largestSide, largestSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return DecodedImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace lyrewave
