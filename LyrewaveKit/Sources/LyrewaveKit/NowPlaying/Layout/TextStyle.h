#pragma once

#include <QFont>

namespace lyrewave {

/// The text styles of the now-playing card, at the sizes of the desktop's widgets.
enum class TextStyle { largeTitle, title3, headline, subheadline, caption2 };

/// Points.
[[nodiscard]] double pointSize(TextStyle style);
[[nodiscard]] QFont textFont(TextStyle style, bool semibold);

} // namespace lyrewave
