#pragma once

#include <string>
#include <string_view>

namespace lyrewave::Text {

/// The Unicode scalars of UTF-8 text; each ill-formed sequence reads as U+FFFD.
[[nodiscard]] std::u32string scalars(std::string_view text);
[[nodiscard]] std::string utf8(std::u32string_view scalars);

/// The first or last scalar; U+FFFD where the text begins or ends ill-formed, 0 for empty text.
[[nodiscard]] char32_t firstScalar(std::string_view text);
[[nodiscard]] char32_t lastScalar(std::string_view text);

/// The Unicode White_Space property: also the no-break spaces U+00A0, U+2007 and U+202F, which ICU's
/// `u_isWhitespace` leaves out, and not the information separators U+001C to U+001F, which it takes.
[[nodiscard]] bool isWhiteSpace(char32_t scalar);
/// A space separator (general category Zs) or the tab: white space that breaks no line.
[[nodiscard]] bool isBlank(char32_t scalar);
/// A blank, a line or paragraph separator (Zl, Zp), or one of U+000A to U+000D and U+0085.
[[nodiscard]] bool isBlankOrLineBreak(char32_t scalar);

/// The text without the scalars at either end for which `test` holds.
[[nodiscard]] std::string_view trimmed(std::string_view text, bool (*test)(char32_t));

} // namespace lyrewave::Text
