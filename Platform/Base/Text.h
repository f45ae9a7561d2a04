#pragma once

#include <string>
#include <string_view>

namespace lyrewave::Text {

[[nodiscard]] bool isValidUTF8(std::string_view text);

/// How many bytes at the front of the text are well-formed UTF-8: its length when all are.
[[nodiscard]] std::size_t validUTF8Prefix(std::string_view text);

/// The text with each ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::string repairedUTF8(std::string_view text);

/// The text without white space and line breaks at either end: the Unicode separators (Zs, Zl, Zp), tab,
/// U+000A to U+000D and U+0085. An ill-formed sequence counts as neither, so it ends the trimming.
[[nodiscard]] std::string_view trimmedOfWhitespaceAndNewlines(std::string_view text);

/// The text without the Unicode space separators (Zs) and tabs at either end; line breaks stay.
[[nodiscard]] std::string_view trimmedOfHorizontalWhitespace(std::string_view text);

} // namespace lyrewave::Text
