#include "Platform/UI/ContinuousCorners.h"
#include "Platform/UI/GlassPane.h"
#include "tests/support/ChildProcess.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <map>

#include <unistd.h>

namespace lyrewave::test {
namespace {

[[nodiscard]] double luminance(QRgb pixel) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

[[nodiscard]] double contrast(QRgb a, QRgb b) {
    const double high = std::max(luminance(a), luminance(b));
    const double low = std::min(luminance(a), luminance(b));
    return (high + 0.05) / (low + 0.05);
}

/// The brightest pixel of a region, in points.
[[nodiscard]] QRgb brightest(const QImage& image, QRectF region, double scale) {
    QRgb best = qRgb(0, 0, 0);
    const QRect pixels = QRectF(region.topLeft() * scale, region.size() * scale).toRect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (luminance(image.pixel(x, y)) > luminance(best))
                best = image.pixel(x, y);
    return best;
}

/// The card's pictures at one screen scale, rendered once per test program and kept in memory, as each
/// test's temporary folder goes with it; they are also put into the build folder, where they can be
/// looked at.
class CardRendering : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        static std::map<int, std::map<QString, QImage>> rendered;
        if (!rendered.contains(GetParam())) {
            const QString path = temporary_.filePath(QString::number(GetParam()));
            ChildProcess snapshot({CARD_SNAPSHOT, path.toStdString()},
                                  {{"QT_SCALE_FACTOR", std::to_string(GetParam())}});
            ASSERT_EQ(snapshot.wait(), 0) << snapshot.errors();
            publish(path, QStringLiteral(SNAPSHOT_FOLDER "/scale-%1").arg(GetParam()));
            auto& pictures = rendered[GetParam()];
            for (const QString& name : QDir(path).entryList({QStringLiteral("*.png")}, QDir::Files))
                pictures[QFileInfo(name).completeBaseName()] =
                    QImage(QDir(path).filePath(name)).convertToFormat(QImage::Format_ARGB32);
        }
        pictures_ = &rendered[GetParam()];
    }

    /// Each file replaces the old one at once, as other test programs may be reading it.
    static void publish(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList({QStringLiteral("*.png")}, QDir::Files)) {
            const QString temporary = QDir(to).filePath(QStringLiteral(".%1.%2").arg(name).arg(::getpid()));
            QFile::remove(temporary);
            QFile::copy(QDir(from).filePath(name), temporary);
            std::rename(temporary.toLocal8Bit().constData(),
                        QDir(to).filePath(name).toLocal8Bit().constData());
        }
    }

    [[nodiscard]] QImage picture(const char* name) const {
        const auto found = pictures_->find(QString::fromUtf8(name));
        EXPECT_TRUE(found != pictures_->end() && !found->second.isNull()) << name;
        return found == pictures_->end() ? QImage() : found->second;
    }

    [[nodiscard]] QRgb at(const QImage& image, double x, double y) const {
        return image.pixel(static_cast<int>(x * GetParam()), static_cast<int>(y * GetParam()));
    }

private:
    QTemporaryDir temporary_;
    const std::map<QString, QImage>* pictures_ = nullptr;
};

TEST_P(CardRendering, HasTheWindowsSizeAtTheScreensScale) {
    const QImage alone = picture("playing-alone");
    EXPECT_EQ(alone.size(), QSize(504, 326) * GetParam());
}

TEST_P(CardRendering, LeavesTheCornersAndTheFarMarginClear) {
    const QImage alone = picture("playing-alone");
    // The card begins 52 points in; its continuous corner leaves its very corner empty but for shadow,
    // and the shadow never reaches the window's own corners.
    EXPECT_EQ(qAlpha(at(alone, 1, 1)), 0);
    EXPECT_LT(qAlpha(at(alone, 53, 53)), 90) << "corner of the card";
    EXPECT_GT(qAlpha(at(alone, 52 + 200, 53)), 150) << "top edge of the card";
    EXPECT_GT(qAlpha(at(alone, 252, 52 + 222 + 8)), 10) << "shadow below the card";
}

TEST_P(CardRendering, TheShadowNeverDarkensTheGlass) {
    // Both cards over the same picture: inside the glass they differ only where their content does, and
    // the composited glass is exactly the tint over the picture.
    const QImage alone = picture("playing-alone");
    const QRgb inside = at(alone, 52 + 200, 52 + 92);
    const QRgb lowerInside = at(alone, 52 + 200, 52 + 215);
    EXPECT_NEAR(qAlpha(inside), qAlpha(lowerInside), 12)
        << "no shadow builds up towards the bottom of the glass";

    // Where the card shows no content, the window is the glass alone: a shadow under it would add to its
    // cover.
    QImage pane(QSize(400, 222) * GetParam(), QImage::Format_ARGB32_Premultiplied);
    pane.setDevicePixelRatio(GetParam());
    pane.fill(Qt::transparent);
    {
        QPainter painter(&pane);
        GlassPane::paint(painter, continuousRoundedRect(QRectF(0, 0, 400, 222), 30));
    }
    pane = pane.convertToFormat(QImage::Format_ARGB32);
    for (const QPointF point : {QPointF(200, 92), QPointF(200, 215), QPointF(30, 150), QPointF(385, 150)})
        EXPECT_NEAR(qAlpha(at(alone, 52 + point.x(), 52 + point.y())), qAlpha(at(pane, point.x(), point.y())),
                    2)
            << point.x() << ", " << point.y();
}

TEST_P(CardRendering, WhiteTextReadsOverABrightPicture) {
    for (const char* name : {"playing-bright", "playing-bright-composited", "scrolling-bright-composited"}) {
        const QImage image = picture(name);
        const QRgb glass = at(image, 52 + 300, 52 + 90);
        const QRgb title = brightest(image, {52 + 98, 52 + 30, 120, 20}, GetParam());
        EXPECT_GT(contrast(title, glass), 4.5) << name;
        const QRgb elapsed = brightest(image, {52 + 20, 52 + 102, 48, 16}, GetParam());
        EXPECT_GT(contrast(elapsed, glass), 3.0) << name;
    }
}

TEST_P(CardRendering, DrawsEverySymbolOfTheCard) {
    const QImage image = picture("playing-dark");
    const QRgb glass = at(image, 52 + 240, 52 + 151);
    const std::pair<const char*, QRectF> symbols[] = {
        {"previous", {52 + 102 - 15, 52 + 151 - 10, 30, 20}},
        {"pause", {52 + 200 - 12, 52 + 151 - 14, 24, 28}},
        {"next", {52 + 298 - 15, 52 + 151 - 10, 30, 20}},
        {"heart", {52 + 370 - 10, 52 + 32 - 9, 20, 18}},
        {"quiet speaker", {52 + 22, 52 + 189, 12, 10}},
        {"loud speaker", {52 + 360, 52 + 189, 18, 10}},
    };
    for (const auto& [name, region] : symbols)
        EXPECT_GT(contrast(brightest(image, region, GetParam()), glass), 3.0) << name;
}

INSTANTIATE_TEST_SUITE_P(AtBothScales, CardRendering, testing::Values(1, 2));

} // namespace
} // namespace lyrewave::test
