#include "Platform/UI/DecodedImage.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <string_view>

using namespace std::string_view_literals;

namespace lyrewave {
namespace {

/// The format that the first bytes announce, for the formats that artwork comes in; null otherwise.
/// Naming it spares the reader from loading every image plugin to ask each whether it reads the bytes.
[[nodiscard]] const char* announcedFormat(ByteView bytes) {
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                                std::min<std::size_t>(bytes.size(), 12));
    const auto startsWith = [&](std::string_view magic, std::size_t at = 0) {
        return head.size() >= at + magic.size() && head.substr(at, magic.size()) == magic;
    };
    if (startsWith("\x89PNG\r\n\x1a\n"sv))
        return "png";
    if (startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (startsWith("GIF87a") || startsWith("GIF89a"))
        return "gif";
    if (startsWith("RIFF") && startsWith("WEBP", 8))
        return "webp";
    if (startsWith("BM"))
        return "bmp";
    return nullptr;
}

} // namespace

int DecodedImage::shortestSideFor(double pixelsPerPoint) {
    const double ratio =
        std::isfinite(pixelsPerPoint) ? std::clamp(pixelsPerPoint, 1.0, mostPixelsPerPoint) : 1.0;
    return static_cast<int>(std::ceil(shownPoints * ratio));
}

std::optional<DecodedImage> DecodedImage::decode(ByteView bytes, double pixelsPerPoint) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Bytes that announce their format go to its reader alone, as looking for a reader by content would
    // load every image plugin there is and keep them all in memory; other bytes are offered to each.
    const char* format = announcedFormat(bytes);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(format == nullptr);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > refusedPixels)
        return std::nullopt;
    const int shortestSide = shortestSideFor(pixelsPerPoint);
    const double scale = std::min({1.0, double(shortestSide) / std::min(size.width(), size.height()),
                                   double(4 * shortestSide) / std::max(size.width(), size.height())});
    if (scale < 1)
        reader.setScaledSize(
            QSize(qRound(size.width() * scale), qRound(size.height() * scale)).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return DecodedImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace lyrewave
