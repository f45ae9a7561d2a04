/*
 * Checks how artwork is turned into JPEG data for the widget, and which delivery step follows from
 * a given state. The picture tests draw an image, mostly write it to a real file and pass its
 * bytes to jpegData, then look at the format, size, brightness or length of the result. The
 * delivery test needs no picture: it runs a table of states through plan and compares the step
 * that comes back.
 */
#include "LyrewaveKit/Widget/Artwork/WidgetArtwork.h"
#include "LyrewaveKit/Widget/Artwork/WidgetArtworkDelivery.h"
#include "Platform/Files/Files.h"
#include "tests/support/Sandbox.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

/// A picture with detail, so that the encoder's quality tells, and a transparent corner.
QImage picture(int width, int height) {
    // The top eighth is left clear on its left half and white on its right half, with coloured
    // stripes below. In a 300 by 300 picture the clear corner is 150 wide and 37 high.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int stripe = 0; stripe < width; stripe += 7)
        painter.fillRect(QRect(stripe, height / 8, 3, height), QColor::fromHsv(stripe % 360, 200, 230));
    painter.fillRect(QRect(width / 2, 0, width / 2, height / 8), Qt::white);
    return image;
}

/// A real file of that format, as another program would have written it.
Bytes written(const QImage& image, const char* format) {
    const Path file = scratchFolder() / (std::string("artwork.") + format);
    QImageWriter writer(QString::fromStdString(file.string()), format);
    if (!writer.write(image))
        throw std::runtime_error("cannot write " + std::string(format) + ": " +
                                 writer.errorString().toStdString());
    return Files::read(file);
}

QImage decoded(const Bytes& jpeg, QByteArray* format = nullptr) {
    QByteArray data(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format has to be asked for before read, while the reader can still see the start of the
    // data.
    if (format)
        *format = reader.format();
    return reader.read();
}

TEST(WidgetArtwork, ReencodesEveryFormatAsAJpegOfTheAskedSize) {
    struct Case {
        const char* format;
        QSize size;
        double maxPixelSize;
        QSize result;
    };
    // The longer side is held to the bound and the other follows, cut down to whole pixels: 600 *
    // 512 / 1000 = 307.2 gives 307, and 400 * 800 / 801 = 399.5 gives 399. A bound of 800.9 gives
    // 800, a smaller picture is not enlarged, and an infinite or NaN bound leaves the size alone.
    const Case cases[] = {
        {"jpeg", {1000, 600}, 512, {512, 307}}, {"png", {300, 300}, 512, {300, 300}},
        {"tiff", {600, 1000}, 100, {60, 100}},  {"webp", {801, 400}, 800.9, {800, 399}},
        {"png", {3, 5}, HUGE_VAL, {3, 5}},      {"png", {40, 20}, NAN, {40, 20}},
    };
    for (const Case& c : cases) {
        const Bytes source = written(picture(c.size.width(), c.size.height()), c.format);
        const std::optional<Bytes> jpeg = WidgetArtwork::jpegData(source, c.maxPixelSize, 0.8);
        ASSERT_TRUE(jpeg) << c.format;
        QByteArray format;
        const QImage result = decoded(*jpeg, &format);
        EXPECT_EQ(format, "jpeg") << c.format;
        EXPECT_EQ(result.size(), c.result) << c.format;
    }
    // Redrawn even at its own size: the transparent corner comes out black, as plain drawing gives it.
    const QImage redrawn = decoded(*WidgetArtwork::jpegData(written(picture(300, 300), "png"), 512, 1));
    // The first point lies in the clear corner and the second in the white block; the limits leave
    // room for what JPEG loses.
    EXPECT_LT(qGray(redrawn.pixel(2, 2)), 16);
    EXPECT_GT(qGray(redrawn.pixel(290, 10)), 240);
}

TEST(WidgetArtwork, EncodesWithTheAskedQuality) {
    const Bytes source = written(picture(400, 400), "png");
    const std::size_t low = WidgetArtwork::jpegData(source, 400, 0.1)->size();
    const std::size_t high = WidgetArtwork::jpegData(source, 400, 0.95)->size();
    EXPECT_LT(low * 2, high);
    // Beyond 0...1 it is held there.
    EXPECT_EQ(WidgetArtwork::jpegData(source, 400, 7), WidgetArtwork::jpegData(source, 400, 1));
    EXPECT_EQ(WidgetArtwork::jpegData(picture(400, 400), 400, 0.1)->size(), low);
}

TEST(WidgetArtwork, GivesNoneForWhatCannotBecomeAPicture) {
    EXPECT_EQ(WidgetArtwork::jpegData(toBytes("not a picture"), 512, 0.8), std::nullopt);
    EXPECT_EQ(WidgetArtwork::jpegData(Bytes{}, 512, 0.8), std::nullopt);
    EXPECT_EQ(WidgetArtwork::jpegData(QImage(), 512, 0.8), std::nullopt);
    // Fitting 2000 by 1 into 512 leaves a height of 0.256, which is cut to 0, so no picture
    // remains. At 2000 it needs no scaling.
    const Bytes thin = written(picture(2000, 1), "png");
    EXPECT_EQ(WidgetArtwork::jpegData(thin, 512, 0.8), std::nullopt);
    EXPECT_TRUE(WidgetArtwork::jpegData(thin, 2000, 0.8));
    const Bytes square = written(picture(64, 64), "webp");
    for (const double maxPixelSize : {0.0, 0.9, -10.0, -HUGE_VAL})
        EXPECT_EQ(WidgetArtwork::jpegData(square, maxPixelSize, 0.8), std::nullopt) << maxPixelSize;
}

TEST(WidgetArtworkDelivery, FollowsItsTable) {
    const Bytes a{1}, b{2};
    const auto send = [](const Bytes& bytes) {
        return WidgetArtworkDelivery{WidgetArtworkDelivery::Send{bytes}};
    };
    const WidgetArtworkDelivery keep{WidgetArtworkDelivery::Keep{}}, clear{WidgetArtworkDelivery::Clear{}},
        forget{WidgetArtworkDelivery::Forget{}};
    struct Row {
        bool canDeliver, allowed;
        std::optional<Bytes> current, lastSent;
        bool resend;
        WidgetArtworkDelivery result;
    };
    // The rows fall into three groups. When nothing can be delivered, keep. When artwork is not
    // allowed, forget if some was sent or a resend is asked, otherwise keep. When it is allowed
    // but there is none, clear on the same two conditions; when there is some, send it unless it
    // equals the last sent and no resend is asked.
    const Row rows[] = {
        {false, true, a, std::nullopt, true, keep},
        {false, false, std::nullopt, a, false, keep},
        {true, false, a, b, false, forget},
        {true, false, std::nullopt, std::nullopt, true, forget},
        {true, false, a, std::nullopt, false, keep},
        {true, true, std::nullopt, std::nullopt, false, keep},
        {true, true, std::nullopt, a, false, clear},
        {true, true, std::nullopt, std::nullopt, true, clear},
        {true, true, a, a, true, send(a)},
        {true, true, a, std::nullopt, false, send(a)},
        {true, true, a, a, false, keep},
        {true, true, a, b, false, send(a)},
    };
    int row = 0;
    for (const Row& r : rows)
        EXPECT_EQ(WidgetArtworkDelivery::plan(r.canDeliver, r.allowed, r.current, r.lastSent, r.resend),
                  r.result)
            << "row " << ++row;
}

} // namespace
} // namespace lyrewave::test
