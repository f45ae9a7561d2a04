/*
 * Chooses fonts with fallback families, and measures, shortens and draws single lines whose digits
 * share one width. Shortening and alignment both rely on the same measurement, which adds up
 * advances character by character. Drawing places characters one at a time with those same
 * advances, so the drawn line matches its measured width.
 */
#include "Platform/UI/Fonts.h"

#include <QFontMetricsF>

#include <algorithm>

namespace lyrewave::Fonts {

QFont interface(double pointSize, QFont::Weight weight) {
    return interface(pointSize, weight, FontDesign::standard);
}

QFont interface(double pointSize, QFont::Weight weight, FontDesign design) {
    QStringList first = {QStringLiteral("Inter")};
    QFont::StyleHint hint = QFont::SansSerif;
    if (design == FontDesign::serif) {
        first = {QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif")};
        hint = QFont::Serif;
    } else if (design == FontDesign::monospaced) {
        first = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono")};
        hint = QFont::Monospace;
    }
    QFont font;
    // Families are tried in order, so the design's own face comes first and the others supply the
    // characters it lacks.
    font.setFamilies(first + QStringList{QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC"),
                                         QStringLiteral("Noto Sans Arabic"),
                                         QStringLiteral("Noto Sans Hebrew"),
                                         QStringLiteral("Noto Color Emoji")});
    font.setStyleHint(hint);
    // Points are logical pixels here: the text keeps its size beside the vector drawing on every screen.
    font.setPixelSize(std::max(1, qRound(pointSize)));
    font.setWeight(weight);
    return font;
}

namespace {

// Digits can differ in width in a proportional face, so all ten are measured and the widest sets
// the column.
[[nodiscard]] double digitWidth(const QFontMetricsF& metrics) {
    double widest = 0;
    for (QChar digit = u'0'; digit <= u'9'; digit = QChar(digit.unicode() + 1))
        widest = std::max(widest, metrics.horizontalAdvance(digit));
    return widest;
}

} // namespace

double tabularWidth(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    const double digit = digitWidth(metrics);
    double width = 0;
    for (const QChar character : text)
        width += character.isDigit() ? digit : metrics.horizontalAdvance(character);
    return width;
}

QString elidedTabular(const QString& text, const QFont& font, double width) {
    if (tabularWidth(text, font) <= width)
        return text;
    QString ellipsis(QChar(0x2026));
    // Starts one short of the full text, which is already known not to fit, and drops one UTF-16
    // unit at a time, so the first fit is the longest.
    for (qsizetype length = text.size() - 1; length > 0; --length) {
        // Never between the two halves of a surrogate pair.
        if (text.at(length).isLowSurrogate())
            continue;
        QString shortened = text.first(length) + ellipsis;
        if (tabularWidth(shortened, font) <= width)
            return shortened;
    }
    // Not even one character fits beside the ellipsis. It is returned alone, even when it is wider
    // than the width asked for.
    return ellipsis;
}

void drawTabular(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                 const QFont& font) {
    const QFontMetricsF metrics(font);
    const double digit = digitWidth(metrics);
    const double width = tabularWidth(text, font);
    double x = rect.left();
    // Without a right or centre flag the text starts at the left edge.
    if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - width / 2;
    // Centres the span from ascent to descent. With a centre at 20, an ascent of 12 and a descent
    // of 4, the baseline is 24 and the text spans 12 to 28.
    const double baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.setFont(font);
    for (const QChar character : text) {
        if (character.isDigit()) {
            const double advance = metrics.horizontalAdvance(character);
            // A narrow digit sits in the middle of its column: an advance of 5 in a column of 8 is
            // shifted by 1.5, and x still moves by 8.
            painter.drawText(QPointF(x + (digit - advance) / 2, baseline), QString(character));
            x += digit;
        } else {
            painter.drawText(QPointF(x, baseline), QString(character));
            x += metrics.horizontalAdvance(character);
        }
    }
}

} // namespace lyrewave::Fonts
