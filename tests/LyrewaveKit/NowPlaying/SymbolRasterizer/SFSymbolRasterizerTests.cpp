/*
 * Checks the drawing of named symbols into PNG pictures: their size, placement, tint, weight and
 * caching, and the reading of the colour texts that tint them. The drawing tests decode the PNG
 * and measure its pixels, so they hold for the finished picture and not for steps on the way to
 * it. Positions are compared with a tolerance of a pixel or two, because smooth edges blur where a
 * shape ends. The colour reader and the circle search also have tests of their own with exact
 * inputs, which the drawing tests build on.
 */
#include "LyrewaveKit/NowPlaying/SymbolRasterizer/CSSColor.h"
#include "LyrewaveKit/NowPlaying/SymbolRasterizer/SFSymbolRasterizer.h"
#include "tests/support/TestLog.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace lyrewave::test {
namespace {

// Failures are recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value. Without a picture the result is a null image of size zero, so the caller's own checks go
// on and fail too. ARGB32 keeps colours apart from alpha, so qRed and the like read the plain
// colour.
[[nodiscard]] QImage picture(const std::optional<Bytes>& png) {
    EXPECT_TRUE(png);
    QImage image;
    if (png)
        EXPECT_TRUE(image.loadFromData(png->data(), static_cast<int>(png->size()), "PNG"));
    return image.convertToFormat(QImage::Format_ARGB32);
}

/// The covered pixels' extent, in pixels.
[[nodiscard]] QRect inkBounds(const QImage& image) {
    // An empty rectangle united with another gives the other, so the first covered pixel sets the
    // bounds. Pixels with an alpha below 31 of 255 are left out, or the faintest rim of a smooth
    // edge would widen them.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 31)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

/// The middle of the smallest circle around the covered pixels.
[[nodiscard]] QPointF circleCentre(const QImage& image) {
    // Each pixel counts by its middle, hence the added 0.5; in an 80-pixel square a centred shape
    // then gives 40 and not 39.5. At least one pixel must be covered, since the result is
    // dereferenced unchecked.
    std::vector<QPointF> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 31)
                points.emplace_back(x + 0.5, y + 0.5);
    return SFSymbolRasterizer::minimalEnclosingCircle(points)->center;
}

TEST(SFSymbolRasterizer, DrawsASquareOfTheSizeTimesTheScaleRoundedAwayFromZero) {
    SFSymbolRasterizer rasterizer;
    // 15 * 1.5 = 22.5 becomes 23 and 0.5 * 1 becomes 1, the two cases where rounding a half
    // matters.
    const std::tuple<double, double, int> sizes[] = {
        {20, 2, 40}, {15, 1.5, 23}, {17, 1, 17}, {10, 3, 30}, {0.5, 1, 1}};
    for (const auto& [points, scale, pixels] : sizes) {
        const QImage image = picture(rasterizer.rasterize("play.fill", points, "regular", "#fff", scale));
        EXPECT_EQ(image.size(), QSize(pixels, pixels)) << points << " at " << scale;
    }
    // Sizes that are not a number, not positive, infinite or far too large give no picture. 0.2 *
    // 1 is a valid product but rounds to zero pixels.
    const std::pair<double, double> without[] = {{NAN, 2},       {0, 2},     {-20, 2},
                                                 {20, INFINITY}, {1e9, 1e9}, {0.2, 1}};
    for (const auto& [points, scale] : without)
        EXPECT_EQ(rasterizer.rasterize("play.fill", points, "regular", "#fff", scale), std::nullopt)
            << points << " at " << scale;
}

TEST(SFSymbolRasterizer, LinesTheSpeakerFamilyUpOnOneLeftEdgeAtOneScale) {
    SFSymbolRasterizer rasterizer;
    const char* family[] = {"speaker",        "speaker.fill",        "speaker.wave.1.fill", "speaker.wave.2",
                            "speaker.wave.3", "speaker.wave.3.fill", "speaker.slash.fill"};
    // The first member sets the left edge that the others are held to, within one pixel.
    std::optional<int> left;
    int widest = 0;
    for (const char* name : family) {
        const QRect ink = inkBounds(picture(rasterizer.rasterize(name, 17, "semibold", "white", 2)));
        if (!left)
            left = ink.left();
        EXPECT_NEAR(ink.left(), *left, 1) << name;
        widest = std::max(widest, ink.width());
    }
    EXPECT_GE(widest, 30) << "the widest member fills the 34 pixels";
    // If each member were scaled to fill the square by itself, the bare speaker would come out
    // larger than the one with waves. Similar heights but clearly different widths show the shared
    // scale.
    const QRect speaker =
        inkBounds(picture(rasterizer.rasterize("speaker.fill", 17, "semibold", "white", 2)));
    const QRect waves =
        inkBounds(picture(rasterizer.rasterize("speaker.wave.3.fill", 17, "semibold", "white", 2)));
    EXPECT_LT(speaker.width(), 0.7 * waves.width()) << "one scale for all: the bare speaker is not blown up";
    EXPECT_NEAR(speaker.height(), waves.height(), 2);

    // Outside the family each symbol fills the square by itself.
    const QRect pause = inkBounds(picture(rasterizer.rasterize("pause.fill", 17, "semibold", "white", 2)));
    // The larger side is taken because a symbol fills the square only along its longer direction;
    // 32 of 34 pixels leaves room for the smooth edge.
    EXPECT_GE(std::max(pause.width(), pause.height()), 32);
}

TEST(SFSymbolRasterizer, CentresTrianglesByTheirEnclosingCircleAndOthersByTheirBounds) {
    SFSymbolRasterizer rasterizer;
    // 40 points at scale 2 make a square of 80 pixels, whose middle is at 40.
    const QPointF middle(40, 40);
    for (const char* name :
         {"play.fill", "play", "arrowtriangle.right.fill", "arrowtriangle.left.fill", "arrowtriangle.up.fill",
          "arrowtriangle.down.fill", "triangle.fill", "triangle"}) {
        const QImage image = picture(rasterizer.rasterize(name, 40, "regular", "#fff", 2));
        const QPointF centre = circleCentre(image);
        EXPECT_NEAR(centre.x(), middle.x(), 1.0) << name;
        EXPECT_NEAR(centre.y(), middle.y(), 1.0) << name;
    }
    // QRectF gives the true middle: for pixels 10 to 69 it is 40, where QRect would round down to
    // 39. A triangle's enclosing circle has its centre nearer the flat side than the bounds do, so
    // centring the circle shifts the bounds towards the tip. For the upward triangle that means a
    // smaller y, as y grows downwards.
    const QRectF play = inkBounds(picture(rasterizer.rasterize("play.fill", 40, "regular", "#fff", 2)));
    EXPECT_GT(play.center().x(), middle.x() + 2) << "moved right of its bounds' middle";
    EXPECT_NEAR(play.center().y(), middle.y(), 1);
    const QRectF up = inkBounds(picture(rasterizer.rasterize("triangle.fill", 40, "regular", "#fff", 2)));
    EXPECT_LT(up.center().y(), middle.y() - 2) << "moved up";
    const QRectF pause = inkBounds(picture(rasterizer.rasterize("pause.fill", 40, "regular", "#fff", 2)));
    EXPECT_NEAR(pause.center().x(), middle.x(), 1);
    EXPECT_NEAR(pause.center().y(), middle.y(), 1);
}

TEST(SFSymbolRasterizer, KeepsEachPictureByItsWordsAndDrawsAMissingSymbolNever) {
    SFSymbolRasterizer rasterizer;
    const std::optional<Bytes> first = rasterizer.rasterize("heart.fill", 18, "bold", "#FFF", 2);
    EXPECT_EQ(rasterizer.drawnCount(), 1U);
    EXPECT_EQ(rasterizer.rasterize("heart.fill", 18, "bold", "#FFF", 2), first);
    EXPECT_EQ(rasterizer.drawnCount(), 1U) << "the second call is the cache's";
    // 18 and 18.0 are the same number by the time they arrive, so this call finds the kept picture
    // as well.
    EXPECT_EQ(rasterizer.rasterize("heart.fill", 18.0, "bold", "#FFF", 2.0), first);
    EXPECT_EQ(rasterizer.drawnCount(), 1U);
    // The pixels are equal, yet the picture is drawn again: the colour is matched as written, not
    // as the colour it reads to.
    EXPECT_EQ(picture(rasterizer.rasterize("heart.fill", 18, "bold", "#fff", 2)), picture(first));
    EXPECT_EQ(rasterizer.drawnCount(), 2U) << "another colour text is another picture";

    EXPECT_EQ(rasterizer.rasterize("no.such.symbol", 18, "bold", "#fff", 2), std::nullopt);
    EXPECT_EQ(rasterizer.rasterize("no.such.symbol", 18, "bold", "#fff", 2), std::nullopt);
    // Two log entries for two calls show that a failed lookup is not remembered, and drawnCount
    // leaves failures out.
    EXPECT_EQ(logCount("error LyrewaveKit SFSymbolRasterizer: SF Symbol not found: no.such.symbol"), 2U);
    EXPECT_EQ(rasterizer.drawnCount(), 2U);
}

TEST(SFSymbolRasterizer, TintsTheBlackSymbolOverItsOwnCoverageAndDrawsWhiteForAColourThatDoesNotRead) {
    SFSymbolRasterizer rasterizer;
    const QImage red = picture(rasterizer.rasterize("stop.fill", 20, "regular", "#ff000080", 2));
    // The middle of the 40-pixel square, well inside the symbol. 0x80 is 128 of 255, so red laid
    // over opaque black gives 255 * 128 / 255 = 128, while the alpha stays the symbol's 255.
    const QRgb inside = red.pixel(20, 20);
    EXPECT_NEAR(qRed(inside), 128, 1) << "half the colour over the black symbol: darkened";
    EXPECT_EQ(qGreen(inside), 0);
    EXPECT_EQ(qAlpha(inside), 255) << "not faded";
    EXPECT_EQ(qAlpha(red.pixel(0, 0)), 0) << "nothing outside the symbol";
    // Along the symbol's smooth edge too the coverage is the symbol's own, whatever the colour.
    const QImage faint = picture(rasterizer.rasterize("heart.fill", 20, "regular", "rgba(0,0,255,0.25)", 2));
    const QImage opaque = picture(rasterizer.rasterize("heart.fill", 20, "regular", "#fff", 2));
    int edge = 0;
    for (int y = 0; y < faint.height(); ++y)
        for (int x = 0; x < faint.width(); ++x) {
            // The opaque white picture serves as the measure of coverage. If the tint's alpha of
            // 0.25 leaked into the result, the faint picture would show about a quarter of it.
            const int coverage = qAlpha(opaque.pixel(x, y));
            EXPECT_EQ(qAlpha(faint.pixel(x, y)), coverage) << x << "," << y;
            // Counts the partly covered pixels. Without enough of them the comparison above would
            // only have met full and empty pixels and said nothing about edges.
            edge += coverage > 0 && coverage < 255;
        }
    EXPECT_GT(edge, 10) << "drawn smooth";
    for (const char* unreadable : {"#ffff", "rgb(10%,0,0)", "tomato"}) {
        const QImage white = picture(rasterizer.rasterize("stop.fill", 20, "regular", unreadable, 2));
        EXPECT_EQ(white.pixel(20, 20), qRgba(255, 255, 255, 255)) << unreadable;
    }
    // A heavier weight covers more.
    const auto ink = [&](const char* weight) {
        const QImage image = picture(rasterizer.rasterize("heart", 20, weight, "#fff", 2));
        // Summing alpha instead of counting pixels also registers a stroke that grows by less than
        // a pixel.
        double total = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                total += qAlpha(image.pixel(x, y));
        return total;
    };
    EXPECT_LT(ink("ultralight"), ink("regular"));
    // The upper-case name must be understood, since an unknown one falls back to regular and the
    // two sums would be equal.
    EXPECT_LT(ink("regular"), ink("BLACK"));
    EXPECT_EQ(ink("unheard-of"), ink("regular"));
}

TEST(SFSymbolRasterizer, DrawsAColourBeyondWhatThePainterHoldsAsTheNearestOneNeverBlack) {
    SFSymbolRasterizer rasterizer;
    // The reader passes on 510 / 255 = 2 and -20 / 255 as they are; they are held to 0 to 1 only
    // when the painter's colour is made.
    const std::pair<std::string_view, QRgb> cases[] = {
        {"RGB(510,0,0,2)", qRgba(255, 0, 0, 255)},
        {"rgba(-20, 300, 0, 1)", qRgba(0, 255, 0, 255)},
    };
    for (const auto& [text, inside] : cases)
        EXPECT_EQ(picture(rasterizer.rasterize("stop.fill", 20, "regular", text, 2)).pixel(20, 20), inside)
            << text;
}

TEST(CSSColor, ReadsTheFunctionalAndHexadecimalFormsOnlyAndClampsNothing) {
    // Several cases pin down lenient reading: the hash may be missing, a missing closing bracket
    // is accepted, and empty parts are skipped, so "0,,255,0" reads as 0, 255, 0 with full alpha.
    // An alpha that does not read counts as 1, whereas a colour part that does not read rejects
    // the whole text. Signs and "0x" are refused in the hexadecimal form, though number parsers
    // often take them.
    const std::pair<std::string_view, std::optional<CSSColor>> cases[] = {
        {"#fff", CSSColor{1, 1, 1, 1}},
        {"#FFFFFF", CSSColor{1, 1, 1, 1}},
        {"  #00ff00\n", CSSColor{0, 1, 0, 1}},
        {"abc", CSSColor{0xaa / 255.0, 0xbb / 255.0, 0xcc / 255.0, 1}},
        {"#ff000080", CSSColor{1, 0, 0, 128 / 255.0}},
        {"rgb(255, 0, 0)", CSSColor{1, 0, 0, 1}},
        {"RGBA(0,0,255,0.5)", CSSColor{0, 0, 1, 0.5}},
        {"rgb(0,0,255,50%)", CSSColor{0, 0, 1, 1}},
        {"rgb(0,,255,0)", CSSColor{0, 1, 0, 1}},
        {"RGB(510,0,0,2)", CSSColor{2, 0, 0, 2}},
        {"rgba(-255, 0, 0, -1)", CSSColor{-1, 0, 0, -1}},
        {"rgb(10%,0,0)", std::nullopt},
        {"rgb(1,2)", std::nullopt},
        {"rgb(nan,0,0)", std::nullopt},
        {"rgb(inf,0,0)", std::nullopt},
        {"rgb(1,2,3,nan)", CSSColor{1 / 255.0, 2 / 255.0, 3 / 255.0, 1}},
        {"rgb(1e1,0,0", CSSColor{10 / 255.0, 0, 0, 1}},
        {"#ffff", std::nullopt},
        {"0xfff", std::nullopt},
        {"#0x123456", std::nullopt},
        {"-fff", std::nullopt},
        {"+fff", std::nullopt},
        {"#12345g", std::nullopt},
        {"", std::nullopt},
        {"#123456789", std::nullopt},
    };
    for (const auto& [text, color] : cases) {
        const std::optional<CSSColor> read = cssColor(text);
        // ASSERT stops the test here on a mismatch, because the lines below dereference both
        // values.
        ASSERT_EQ(read.has_value(), color.has_value()) << text;
        if (color) {
            EXPECT_DOUBLE_EQ(read->red, color->red) << text;
            EXPECT_DOUBLE_EQ(read->green, color->green) << text;
            EXPECT_DOUBLE_EQ(read->blue, color->blue) << text;
            EXPECT_DOUBLE_EQ(read->alpha, color->alpha) << text;
        }
    }
    // The outer parentheses keep the macro from splitting the braces at their commas. Each part is
    // held to its range: 2 becomes 1 and -1 becomes 0.
    EXPECT_EQ((CSSColor{2, -1, 0.5, 2}.painterColor()), QColor::fromRgbF(1, 0, 0.5f, 1));
}

TEST(SFSymbolRasterizer, NamesItsWeightsAndFindsEnclosingCircles) {
    // Names match in any case, "normal" means regular, and an unknown or empty name falls back to
    // regular.
    const std::pair<std::string_view, SymbolWeight> weights[] = {{"UltraLight", SymbolWeight::ultralight},
                                                                 {"thin", SymbolWeight::thin},
                                                                 {"light", SymbolWeight::light},
                                                                 {"normal", SymbolWeight::regular},
                                                                 {"Medium", SymbolWeight::medium},
                                                                 {"semibold", SymbolWeight::semibold},
                                                                 {"bold", SymbolWeight::bold},
                                                                 {"heavy", SymbolWeight::heavy},
                                                                 {"black", SymbolWeight::black},
                                                                 {"extrabold", SymbolWeight::regular},
                                                                 {"", SymbolWeight::regular}};
    for (const auto& [text, weight] : weights)
        EXPECT_EQ(SFSymbolRasterizer::fontWeight(text), weight) << text;

    // No points give no circle, which callers must check for before they use the result.
    EXPECT_FALSE(SFSymbolRasterizer::minimalEnclosingCircle({}));
    const auto one = *SFSymbolRasterizer::minimalEnclosingCircle({{3, 4}});
    EXPECT_EQ(one.center, QPointF(3, 4));
    EXPECT_EQ(one.radius, 0);
    // Points on one line have no circle through three of them, so the answer must come from the
    // outermost pair, 0 and 10.
    const auto line = *SFSymbolRasterizer::minimalEnclosingCircle({{0, 0}, {5, 0}, {10, 0}, {2, 0}});
    EXPECT_NEAR(line.center.x(), 5, 1e-9);
    EXPECT_NEAR(line.radius, 5, 1e-9);
    // An acute triangle's circle passes through all three corners; an obtuse one's spans its long side.
    const auto acute = *SFSymbolRasterizer::minimalEnclosingCircle({{0, 0}, {4, 0}, {2, 3}});
    EXPECT_NEAR(acute.center.x(), 2, 1e-9);
    EXPECT_NEAR(acute.center.y(), 5.0 / 6, 1e-9);
    // A circle through all three corners would be centred at (5, -12) with radius 13. The long
    // side's own circle has radius 5 and already holds (5, 1), so it is the smallest.
    const auto obtuse = *SFSymbolRasterizer::minimalEnclosingCircle({{0, 0}, {10, 0}, {5, 1}});
    EXPECT_NEAR(obtuse.center.x(), 5, 1e-9);
    EXPECT_NEAR(obtuse.center.y(), 0, 1e-9);
    EXPECT_NEAR(obtuse.radius, 5, 1e-9);
}

} // namespace
} // namespace lyrewave::test
