#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

namespace lyrewave {

/// The product's typeface, Inter, with fallbacks that cover Chinese, Japanese, Korean, Arabic, Hebrew and
/// emoji. Sizes are in points, which are the product's logical pixels.
namespace Fonts {

[[nodiscard]] QFont interface(double pointSize, QFont::Weight weight);

/// The width of `text` when every digit takes the width of the widest one.
[[nodiscard]] double tabularWidth(const QString& text, const QFont& font);

/// Draws one line whose digits all take the width of the widest, so that a counting text keeps its width.
/// Aligned horizontally and centred vertically in `rect`.
void drawTabular(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                 const QFont& font);

} // namespace Fonts
} // namespace lyrewave
