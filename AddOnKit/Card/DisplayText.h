#pragma once

#include <QString>

#include <string_view>

namespace lyrewave {

/// A text from outside made fit for one line of the card: control characters and line breaks become
/// spaces, invalid UTF-8 becomes U+FFFD, and a text longer than anyone could read is cut with an
/// ellipsis, never inside a character.
[[nodiscard]] QString displayText(std::string_view text);

inline constexpr qsizetype longestDisplayText = 200;

} // namespace lyrewave
