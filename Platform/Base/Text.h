#pragma once

#include <string>
#include <string_view>

namespace lyrewave::Text {

[[nodiscard]] bool isValidUTF8(std::string_view text);

/// The text with each ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::string repairedUTF8(std::string_view text);

} // namespace lyrewave::Text
