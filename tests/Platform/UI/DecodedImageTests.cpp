/*
 * Checks the decoding of artwork and the release of drawing caches. Pictures are encoded in
 * memory, decoded again and compared by pixel format, size and colour; torn or foreign bytes have
 * to give nothing. Large pictures come out smaller, by rules that depend on the pixels per point.
 * The cache test draws text and a symbol, releases, and draws again, reading the process's memory
 * map to see which files are still open.
 */
#include "Platform/UI/DecodedImage.h"
#include "Platform/UI/DrawingCaches.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Symbols.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <tuple>

namespace lyrewave::test {
namespace {

using namespace std::string_view_literals;

// Writing needs Qt's plugin for the format. A failure is recorded with ADD_FAILURE, as the fatal
// assertions return void and can't be used in a function with a result; the decoding that follows
// then gets whatever was written.
[[nodiscard]] Bytes encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        ADD_FAILURE() << format << ": " << writer.errorString().toStdString();
    return {data.begin(), data.end()};
}

[[nodiscard]] QImage filled(int width, int height, QColor colour = QColor(200, 40, 40)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(DecodedImage, ReadsTheFormatsThatArtworkComesIn) {
    // Qt writes no GIF: one red pixel, by hand.
    constexpr std::string_view gif = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                                     ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;"sv;
    const std::pair<const char*, Bytes> cases[] = {
        {"png", encoded(filled(40, 20), "png")},
        {"jpeg", encoded(filled(40, 20), "jpeg")},
        {"webp", encoded(filled(40, 20), "webp")},
        {"bmp", encoded(filled(40, 20), "bmp")},
        // TIFF announces itself in a way not looked for: every reader is asked.
        {"tiff", encoded(filled(40, 20), "tiff")},
        {"gif", Bytes(gif.begin(), gif.end())},
    };
    for (const auto& [format, bytes] : cases) {
        const auto decoded = DecodedImage::decode(bytes);
        // Fatal, because the lines below dereference the result.
        ASSERT_TRUE(decoded) << format;
        const QImage& image = decoded->image();
        // The sources are opaque, yet each format has to arrive in the one pixel format.
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied) << format;
        // The GIF is a single pixel of pure red, so its size and colour are compared exactly and
        // the checks for the 40 by 20 pictures are skipped.
        if (format == std::string_view("gif")) {
            EXPECT_EQ(image.size(), QSize(1, 1));
            EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
            continue;
        }
        EXPECT_EQ(image.size(), QSize(40, 20)) << format;
        const QColor centre = image.pixelColor(20, 10);
        // JPEG and WebP may lose some colour, so the filled 200 and 40 need only come back within
        // 8.
        EXPECT_NEAR(centre.red(), 200, 8) << format;
        EXPECT_NEAR(centre.green(), 40, 8) << format;
    }
}

TEST(DecodedImage, RefusesBytesThatAreNoPictureOfTheFormatTheyAnnounce) {
    // A PNG opens with 8 bytes of signature and 25 of header chunk. Its first 40 bytes therefore
    // hold the size, but only 7 bytes of what follows, less than any whole chunk.
    const Bytes png = encoded(filled(8, 8), "png");
    // The sv suffix keeps the zero bytes in the RIFF text, where a plain C string would end at the
    // first.
    const std::string_view cases[] = {"\x89PNG\r\n\x1a\n and then nothing"sv, "\xff\xd8\xff\xe0 torn"sv,
                                      "GIF89a"sv, "RIFF\x10\x00\x00\x00WEBPVP8 "sv, "not a picture"sv};
    for (const std::string_view text : cases)
        EXPECT_FALSE(DecodedImage::decode(asBytes(text))) << text;
    // Cut short after the header, a PNG has a size but no pixels.
    EXPECT_FALSE(DecodedImage::decode(ByteView(png).first(40)));
}

TEST(DecodedImage, DecodesLargePicturesSmallInTheirOwnShape) {
    // The shorter side comes down to 256, the longer may not pass 1024, and nothing is enlarged.
    // 3000 by 1000 becomes 768 by 256. 5000 by 500 would still be 2560 wide, so its width stops at
    // 1024 and its height becomes 500 * 1024 / 5000 = 102.
    const std::pair<QSize, QSize> cases[] = {
        {{600, 600}, {256, 256}},   {{3000, 1000}, {768, 256}}, {{1000, 3000}, {256, 768}},
        {{5000, 500}, {1024, 102}}, {{100, 50}, {100, 50}},     {{300, 256}, {300, 256}},
    };
    for (const auto& [size, expected] : cases) {
        const auto decoded = DecodedImage::decode(encoded(filled(size.width(), size.height()), "png"));
        ASSERT_TRUE(decoded) << size.width() << "x" << size.height();
        EXPECT_EQ(decoded->image().size(), expected) << size.width() << "x" << size.height();
    }
    // For a screen of fewer pixels a point, fewer pixels; never fewer than one a point.
    const std::tuple<double, QSize, QSize> sharpness[] = {
        {1, {600, 600}, {64, 64}},
        {2, {600, 600}, {128, 128}},
        {1.25, {3000, 1000}, {240, 80}},
        {0.5, {1000, 250}, {256, 64}},
        {1, {40, 20}, {40, 20}},
        {1, {5000, 500}, {256, 26}},
        {std::nan(""), {600, 600}, {64, 64}},
    };
    for (const auto& [pixelsPerPoint, size, expected] : sharpness) {
        const auto decoded =
            DecodedImage::decode(encoded(filled(size.width(), size.height()), "png"), pixelsPerPoint);
        ASSERT_TRUE(decoded) << pixelsPerPoint;
        EXPECT_EQ(decoded->image().size(), expected) << pixelsPerPoint << ": " << size.width();
    }
}

[[nodiscard]] QImage drawn(const QFont& font) {
    QImage image(160, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The Japanese part makes Qt fall back to a second font, whose file the cache test looks for;
    // the y of 28 is the baseline.
    painter.drawText(QPointF(4, 28), QStringLiteral("Ünïcode 日本語 12:34"));
    painter.drawPixmap(130, 8, Symbols::pixmap("play.fill", 20, SymbolWeight::regular, Qt::white, 1));
    return image;
}

// On Linux /proc/self/maps lists the files mapped into this process, and any part of a path will
// match. An unreadable map also gives false, which the checks for true before the release would
// show.
[[nodiscard]] bool mapsFile(std::string_view name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QByteArrayView(name));
}

TEST(DrawingCaches, CloseFontFilesAndTheFontConfigurationAndLeaveWhatIsDrawnAfterwardsAsItWas) {
    // A font kept across the release, as a widget keeps its own, and one made afterwards.
    const QFont kept = Fonts::interface(15, QFont::DemiBold);
    // Besides giving the picture to compare with, this drawing fills the caches, so it has to come
    // before the checks that the files are mapped.
    const QImage before = drawn(kept);
    // A symbol of curves, whose outline is built again after the release.
    const QPainterPath heart = Symbols::path("heart.fill", 17, SymbolWeight::semibold);
    // Needed for the checks after the release to mean anything: a file that was never mapped would
    // pass them too.
    EXPECT_TRUE(mapsFile("NotoSansCJK"));
    // The font configuration's caches of the fonts there are.
    EXPECT_TRUE(mapsFile("fontconfig/"));
    DrawingCaches::release();
    // Checked before anything is drawn again, since drawing opens the font files anew.
    EXPECT_FALSE(mapsFile("NotoSansCJK"));
    EXPECT_FALSE(mapsFile("fontconfig/"));
    EXPECT_EQ(drawn(kept), before);
    EXPECT_EQ(drawn(Fonts::interface(15, QFont::DemiBold)), before);
    EXPECT_EQ(Symbols::path("heart.fill", 17, SymbolWeight::semibold), heart);
    // Twice in a row, so that the second release finds the caches already empty.
    DrawingCaches::release();
    DrawingCaches::release();
    EXPECT_EQ(drawn(kept), before);
}

} // namespace
} // namespace lyrewave::test
