#include "Platform/Base/Text.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace lyrewave::Text {
namespace {

/// Steps over one character, or over one ill-formed sequence, for which it returns false.
bool advance(std::string_view text, std::size_t& position) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    UChar32 character = 0;
    U8_NEXT(bytes, position, text.size(), character); // NOLINT(bugprone-*): ICU's macro
    return character >= 0;
}

} // namespace

bool isValidUTF8(std::string_view text) {
    for (std::size_t position = 0; position < text.size();)
        if (!advance(text, position))
            return false;
    return true;
}

std::string repairedUTF8(std::string_view text) {
    std::string repaired;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        repaired += advance(text, position) ? text.substr(start, position - start) : "\uFFFD";
    }
    return repaired;
}

} // namespace lyrewave::Text
