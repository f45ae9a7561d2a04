#pragma once

#include <string>
#include <string_view>

namespace lyrewave::Text {

[[nodiscard]] bool isValidUTF8(std::string_view text);

/// How many bytes at the front of the text are well-formed UTF-8: its length when all are.
[[nodiscard]] std::size_t validUTF8Prefix(std::string_view text);

/// The text with each ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::string repairedUTF8(std::string_view text);

} // namespace lyrewave::Text
