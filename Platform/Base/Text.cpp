#include "Platform/Base/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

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

std::size_t validUTF8Prefix(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        // Most text is ASCII: take it eight bytes at a time.
        std::uint64_t eight = 0;
        if (text.size() - position >= sizeof eight) {
            std::memcpy(&eight, text.data() + position, sizeof eight);
            if ((eight & 0x8080808080808080U) == 0) {
                position += sizeof eight;
                continue;
            }
        }
        const std::size_t start = position;
        if (!advance(text, position))
            return start;
    }
    return text.size();
}

bool isValidUTF8(std::string_view text) {
    return validUTF8Prefix(text) == text.size();
}

std::string repairedUTF8(std::string_view text) {
    std::string repaired;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        repaired += advance(text, position) ? text.substr(start, position - start) : "\uFFFD";
    }
    return repaired;
}

namespace {

bool isWhitespaceOrNewline(UChar32 character) {
    if (character == '\t' || (character >= 0x0A && character <= 0x0D) || character == 0x85)
        return true;
    const auto category = u_charType(character);
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

bool isHorizontalWhitespace(UChar32 character) {
    return character == '\t' || u_charType(character) == U_SPACE_SEPARATOR;
}

std::string_view trimmed(std::string_view text, bool (*isTrimmed)(UChar32)) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end) {
        std::size_t next = start;
        UChar32 character = 0;
        U8_NEXT(bytes, next, end, character); // NOLINT(bugprone-*): ICU's macro
        if (character < 0 || !isTrimmed(character))
            break;
        start = next;
    }
    while (end > start) {
        // The last character begins at most three continuation bytes before the end.
        std::size_t previous = end - 1;
        while (previous > start && end - previous < 4 && (bytes[previous] & 0xC0U) == 0x80U)
            --previous;
        std::size_t next = previous;
        UChar32 character = 0;
        U8_NEXT(bytes, next, end, character); // NOLINT(bugprone-*): ICU's macro
        if (character < 0 || next != end || !isTrimmed(character))
            break;
        end = previous;
    }
    return text.substr(start, end - start);
}

} // namespace

std::string_view trimmedOfWhitespaceAndNewlines(std::string_view text) {
    return trimmed(text, isWhitespaceOrNewline);
}

std::string_view trimmedOfHorizontalWhitespace(std::string_view text) {
    return trimmed(text, isHorizontalWhitespace);
}

} // namespace lyrewave::Text
