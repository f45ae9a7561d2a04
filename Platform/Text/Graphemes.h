#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lyrewave::Text {

// User-perceived characters (extended grapheme clusters), in byte offsets of UTF-8 text. An ill-formed
// byte counts as a character of its own. Safe on any thread.

/// Every offset at which a character begins, then the text's length: {0} for empty text.
[[nodiscard]] std::vector<std::size_t> graphemeBoundaries(std::string_view text);
[[nodiscard]] std::size_t graphemeCount(std::string_view text);
[[nodiscard]] bool isGraphemeBoundary(std::string_view text, std::size_t offset);

/// Empty for empty text.
[[nodiscard]] std::string_view firstGrapheme(std::string_view text);
[[nodiscard]] std::string_view lastGrapheme(std::string_view text);
/// The text without its last character: a letter with its accents, a flag, a family emoji.
[[nodiscard]] std::string_view droppingLastGrapheme(std::string_view text);

} // namespace lyrewave::Text
