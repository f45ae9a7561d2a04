/*
 * Checks the geometry and the pixels of the drawing helpers: rounded corners, springs, symbols,
 * shadows, blur and fonts. Paths are probed with points just inside and just outside the expected
 * outline, and images by adding up or sampling their alpha. Where an exact value would depend on
 * antialiasing, the tests compare two results or allow a tolerance. Degenerate input, such as NaN,
 * empty images and unknown names, gets its own checks.
 */
#include "Platform/UI/Blur.h"
#include "Platform/UI/ContinuousCorners.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Shadow.h"
#include "Platform/UI/Spring.h"
#include "Platform/UI/Symbols.h"

#include <QFontInfo>
#include <QPainter>
#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave::test {
namespace {

TEST(ContinuousCorners, EaseIntoTheSidesFurtherThanACircularCorner) {
    const QRectF card(0, 0, 400, 222);
    const QPainterPath path = continuousRoundedRect(card, 30);
    // Curving further must not move the sides: the outline still touches all four edges of the
    // card.
    EXPECT_EQ(path.boundingRect(), card);
    QPainterPath circular;
    circular.addRoundedRect(card, 30, 30);
    // The curve starts 1.528 radii along each side and passes where the circle passes at 45 degrees.
    EXPECT_FALSE(path.contains(QPointF(30, 0.3)));
    // A circle of radius 30 has reached the top edge at x = 30, so a point 0.3 below it is inside.
    // The continuous curve runs on to 1.528 * 30 = 45.84 and still leaves that point out.
    EXPECT_TRUE(circular.contains(QPointF(30, 0.3)));
    // On the diagonal the circle passes at 30 * (1 - 1/√2), about 8.79, from each side. So 9.5 has
    // to be inside and 8 outside.
    EXPECT_TRUE(path.contains(QPointF(9.5, 9.5)));
    EXPECT_FALSE(path.contains(QPointF(8, 8)));
    EXPECT_TRUE(path.contains(card.center()));
}

TEST(ContinuousCorners, ShrinkTheirCornersToFitAndAcceptAnyRadius) {
    // Zero, negative, huge, NaN and infinite radii must all leave a usable shape with its full
    // bounds and its middle filled.
    for (const double radius : {0.0, -5.0, 1e9, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
        const QPainterPath path = continuousRoundedRect({0, 0, 40, 6}, radius);
        EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 40, 6)) << radius;
        EXPECT_TRUE(path.contains(QPointF(20, 3))) << radius;
    }
    // Corners of radius 3 would want 1.528 * 3 = 4.58 along each side, more than half the height
    // of 6. They shrink but must still cut off the very corner.
    EXPECT_FALSE(continuousRoundedRect({0, 0, 40, 6}, 3).contains(QPointF(0.2, 0.2)));
}

TEST(Spring, SettlesAtItsEndAndBouncesOnlyWhenAskedTo) {
    // The second argument is the bounce here, but the damping in fromResponse below, where 1 means
    // no overshoot at all.
    const Spring entrance = Spring::fromDuration(0.5, 0.05);
    const Spring still = Spring::fromResponse(0.25, 1);
    EXPECT_EQ(entrance.value(0), 0);
    // A spring runs from 0 to 1 and counts as settled once it is within a thousandth of its end.
    EXPECT_NEAR(entrance.value(entrance.settlingDuration()), 1, 1e-3);
    EXPECT_GT(entrance.settlingDuration(), 0.3);
    EXPECT_LT(entrance.settlingDuration(), 1.5);
    double highest = 0;
    // Two seconds in steps of 5 ms, far longer than the response of 0.25, so that a late overshoot
    // would be seen too.
    for (double t = 0; t < 2; t += 0.005)
        highest = std::max(highest, still.value(t));
    EXPECT_LE(highest, 1.0) << "a critically damped spring never overshoots";
    const Spring bouncy = Spring::fromDuration(0.5, 0.5);
    // Starts again from 0, or the peak of the spring before would count here.
    highest = 0;
    for (double t = 0; t < 2; t += 0.005)
        highest = std::max(highest, bouncy.value(t));
    EXPECT_GT(highest, 1.05);
    // Each value serves as both duration and bounce; the settling time must stay finite even so.
    for (const double nonsense : {static_cast<double>(NAN), -1.0, 0.0})
        EXPECT_TRUE(std::isfinite(Spring::fromDuration(nonsense, nonsense).settlingDuration())) << nonsense;
}

TEST(Symbols, DrawsEveryNamedSymbolHeavierWithItsWeight) {
    const char* names[] = {"music.note",
                           "heart",
                           "heart.fill",
                           "play",
                           "play.fill",
                           "pause.fill",
                           "stop",
                           "stop.fill",
                           "backward.fill",
                           "forward.fill",
                           "shuffle",
                           "repeat",
                           "repeat.1",
                           "triangle",
                           "triangle.fill",
                           "arrowtriangle.left.fill",
                           "arrowtriangle.right.fill",
                           "arrowtriangle.up.fill",
                           "arrowtriangle.down.fill",
                           "arrowtriangle.backward.fill",
                           "arrowtriangle.forward.fill",
                           "speaker",
                           "speaker.fill",
                           "speaker.wave.1",
                           "speaker.wave.1.fill",
                           "speaker.wave.2",
                           "speaker.wave.2.fill",
                           "speaker.wave.3",
                           "speaker.wave.3.fill",
                           "speaker.slash",
                           "speaker.slash.fill"};
    // From lightest to heaviest: the loop below compares each weight with the one before it, so
    // the order matters.
    const SymbolWeight weights[] = {SymbolWeight::ultralight, SymbolWeight::thin,   SymbolWeight::light,
                                    SymbolWeight::regular,    SymbolWeight::medium, SymbolWeight::semibold,
                                    SymbolWeight::bold,       SymbolWeight::heavy,  SymbolWeight::black};
    // Adds up alpha as a fraction of full cover, so a half-covered edge pixel counts one half and
    // the sum is the inked area in pixels.
    const auto area = [](const QPixmap& pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        double total = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                total += qAlpha(image.pixel(x, y)) / 255.0;
        return total;
    };
    for (const char* name : names) {
        ASSERT_TRUE(Symbols::exists(name)) << name;
        // At size 20 a symbol stands more than 8 and less than 20 high, and its outline is centred
        // on y = 0 to within 2, so symbols drawn side by side line up.
        const QRectF bounds = Symbols::path(name, 20, SymbolWeight::regular).boundingRect();
        EXPECT_GT(bounds.height(), 8) << name;
        EXPECT_LT(bounds.height(), 20) << name;
        EXPECT_NEAR(bounds.center().y(), 0, 2) << name;
        // Beginning at 0 means that even the lightest weight has to draw something.
        double lighter = 0;
        for (const SymbolWeight weight : weights) {
            const double covered = area(Symbols::pixmap(name, 20, weight, Qt::white, 1));
            EXPECT_GT(covered, lighter) << name << " at weight " << static_cast<int>(weight);
            lighter = covered;
        }
        const double regular = area(Symbols::pixmap(name, 20, SymbolWeight::regular, Qt::white, 1));
        // Twice the pixels per point doubles both directions, so the area should be four times as
        // large; the tolerance is for partly covered edges.
        const double twice = area(Symbols::pixmap(name, 20, SymbolWeight::regular, Qt::white, 2));
        EXPECT_NEAR(twice / regular, 4, 0.6) << name << " at twice the pixels";
    }

    // Each wave widens the speaker, and the slash too, while the speaker itself stays as it is.
    const auto width = [](const char* name) {
        return Symbols::path(name, 20, SymbolWeight::regular).boundingRect().width();
    };
    EXPECT_LT(width("speaker"), width("speaker.wave.1"));
    EXPECT_LT(width("speaker.wave.1"), width("speaker.wave.2"));
    EXPECT_LT(width("speaker.wave.2"), width("speaker.wave.3"));
    EXPECT_LT(width("speaker.fill"), width("speaker.slash.fill"));
    // The waves may add width but next to no height.
    EXPECT_NEAR(Symbols::path("speaker.fill", 20, SymbolWeight::regular).boundingRect().height(),
                Symbols::path("speaker.wave.3.fill", 20, SymbolWeight::regular).boundingRect().height(), 0.5);

    // Two of these begin like real symbols and go wrong only in their last parts, so a known
    // beginning isn't enough. An unknown name gives an empty path.
    for (const char* unknown : {"no.such.symbol", "speaker.wave.4", "arrowtriangle.sideways.fill", ""}) {
        EXPECT_FALSE(Symbols::exists(unknown)) << unknown;
        EXPECT_TRUE(Symbols::path(unknown, 20, SymbolWeight::regular).isEmpty()) << unknown;
    }
}

TEST(Shadow, FallsAroundTheShapeAndNeverInsideIt) {
    const QRectF card(52, 52, 400, 222);
    // The card sits 52 in from each edge: 400 + 2 * 52 = 504 and 222 + 2 * 52 = 326.
    const QImage shadow = outsideShadow({504, 326}, continuousRoundedRect(card, 30), {}, 1)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shadow.pixel(252, 163)), 0) << "inside the card";
    // Eight pixels below the card's top edge at 52, so still inside, where a blurred shadow would
    // show first if it weren't cut out.
    EXPECT_EQ(qAlpha(shadow.pixel(252, 60)), 0);
    // Both points lie 6 outside the card, below its bottom edge at 274 and above its top edge at
    // 52; the lower one has to be darker.
    EXPECT_GT(qAlpha(shadow.pixel(252, 52 + 222 + 6)), qAlpha(shadow.pixel(252, 46))) << "it falls downwards";
    // A quarter of 255 is 63.75, rounded up to 64.
    EXPECT_LE(qAlpha(shadow.pixel(252, 52 + 222 + 6)), 64) << "25 % at the most";
    // The shadow has faded out by the corner of the image.
    EXPECT_EQ(qAlpha(shadow.pixel(1, 1)), 0);
}

TEST(Blur, SpreadsWithoutLosingOrGainingInk) {
    QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    // The painter is a temporary, so it has finished with the image by the end of the statement.
    // The square covers 15 to 25 both ways, which leaves 15 clear pixels on each side for the blur
    // to spread into.
    QPainter(&dot).fillRect(QRect(15, 15, 11, 11), Qt::black);
    const auto ink = [](const QImage& image) {
        long total = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                total += qAlpha(image.pixel(x, y));
        return total;
    };
    const QImage soft = blurred(dot, 3);
    // The square holds 121 pixels of alpha 255, 30855 in all, so rounding may cost or add about
    // 926.
    EXPECT_NEAR(static_cast<double>(ink(soft)), static_cast<double>(ink(dot)),
                static_cast<double>(ink(dot)) * 0.03);
    // Pixel 12 lies three left of the square and has to gain ink, while the middle at 20 has to
    // lose some.
    EXPECT_GT(qAlpha(soft.pixel(12, 20)), 0);
    EXPECT_LT(qAlpha(soft.pixel(20, 20)), 255);
    EXPECT_EQ(blurred(QImage(), 3).isNull(), true);
}

TEST(Fonts, UsesInterAndGivesDigitsOneWidth) {
    const QFont font = Fonts::interface(13, QFont::Medium);
    // QFontInfo names the font that was really found, where QFont would only repeat the family
    // asked for.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
    // 1 is narrower than 0 in many fonts; equal widths keep a running time from shifting as its
    // digits change.
    EXPECT_DOUBLE_EQ(Fonts::tabularWidth(QStringLiteral("1:11"), font),
                     Fonts::tabularWidth(QStringLiteral("0:00"), font));
    EXPECT_GT(Fonts::tabularWidth(QStringLiteral("10:00"), font),
              Fonts::tabularWidth(QStringLiteral("0:00"), font));
}

TEST(Fonts, CutsATooWideTextAtItsEndKeepingItsStart) {
    const QFont font = Fonts::interface(10, QFont::Medium);
    const QString hours = QStringLiteral("123:45:06");
    const double whole = Fonts::tabularWidth(hours, font);
    // A width that fits exactly must not cause a cut.
    EXPECT_EQ(Fonts::elidedTabular(hours, font, whole), hours);

    const QString cut = Fonts::elidedTabular(hours, font, whole * 0.7);
    EXPECT_LE(Fonts::tabularWidth(cut, font), whole * 0.7);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    // chopped(1) takes off the ellipsis, which is one QChar; what remains must be the unchanged
    // start.
    EXPECT_TRUE(hours.startsWith(cut.chopped(1))) << cut.toStdString();
    // Four characters and the ellipsis, so that a bare ellipsis doesn't pass.
    EXPECT_GE(cut.size(), 5) << "keeps as much as fits";

    // Where nothing fits, the ellipsis alone is returned, even though it may be wider than the
    // space.
    EXPECT_EQ(Fonts::elidedTabular(hours, font, 1), QString(QChar(0x2026)));
    // A pair that makes one character is kept whole or not at all.
    const QString emoji = QStringLiteral("1\U0001F3B5\U0001F3B5");
    // Each note is the surrogate pair D83C DFB5. Trying the widths one by one brings the cut to
    // different places, and the text before the ellipsis must never end in the first half of a
    // pair.
    for (double width = 1; width < Fonts::tabularWidth(emoji, font); width += 1)
        EXPECT_FALSE(Fonts::elidedTabular(emoji, font, width).chopped(1).endsWith(QChar(0xD83C)));
}

} // namespace
} // namespace lyrewave::test
