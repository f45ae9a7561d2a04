#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

namespace lyrewave {

/// The character of a typeface. There is no rounded face among the product's fonts: `rounded` draws as
/// `standard`.
enum class FontDesign { standard, rounded, serif, monospaced };

/// The product's typeface, Inter, with fallbacks that cover Chinese, Japanese, Korean, Arabic, Hebrew and
/// emoji. Sizes are in points, which are the product's logical pixels.
namespace Fonts {

[[nodiscard]] QFont interface(double pointSize, QFont::Weight weight);
/// In `design`, with the same fallbacks.
[[nodiscard]] QFont interface(double pointSize, QFont::Weight weight, FontDesign design);

/// The width of `text` when every digit takes the width of the widest one.
[[nodiscard]] double tabularWidth(const QString& text, const QFont& font);

/// `text` when it fits in `width` with tabular digits; otherwise its longest beginning that fits with an
/// ellipsis after it, so that what is left still reads from the start.
[[nodiscard]] QString elidedTabular(const QString& text, const QFont& font, double width);

/// Draws one line whose digits all take the width of the widest, so that a counting text keeps its width.
/// Aligned horizontally and centred vertically in `rect`.
void drawTabular(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                 const QFont& font);

} // namespace Fonts
} // namespace lyrewave
