#pragma once

#include <string>
#include <string_view>

namespace lyrewave::Text {

/// Normalisation form C: precomposed where Unicode has a precomposed form. Ill-formed UTF-8 stays
/// as it is. Safe on any thread.
[[nodiscard]] std::string nfc(std::string_view text);

/// Whether the texts are the same to Unicode: "é" as one scalar and as "e" with a combining acute.
[[nodiscard]] bool isCanonicallyEquivalent(std::string_view a, std::string_view b);

} // namespace lyrewave::Text
