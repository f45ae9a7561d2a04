/*
 * Makes 16-byte identifiers from random bytes or from text, and writes them back as text. Parsing
 * and writing take the dash places from the same test, an index into the 36-character text, so the
 * two must stay in step.
 */
#include "Platform/Base/UUID.h"

#include "Platform/Base/Random.h"

#include <algorithm>

namespace lyrewave {
namespace {

constexpr std::string_view digits = "0123456789ABCDEF";
constexpr bool isDashAt(std::size_t index) {
    return index == 8 || index == 13 || index == 18 || index == 23;
}

std::optional<std::uint8_t> digitValue(char character) {
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    return std::nullopt;
}

} // namespace

UUID UUID::random() {
    const Bytes random = secureRandomBytes(16);
    UUID uuid;
    std::ranges::copy(random, uuid.bytes.begin());
    uuid.bytes[6] = (uuid.bytes[6] & 0x0F) | 0x40; // version 4
    uuid.bytes[8] = (uuid.bytes[8] & 0x3F) | 0x80; // RFC 4122 variant
    return uuid;
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36)
        return std::nullopt;
    UUID uuid;
    std::size_t digit = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const bool isDash = isDashAt(index);
        if (isDash != (text[index] == '-'))
            return std::nullopt;
        if (isDash)
            continue;
        const auto value = digitValue(text[index]);
        if (!value)
            return std::nullopt;
        // Two digits fill one byte, the first its high half: "A7" at the front puts 0xA0 and then
        // 0x07 into byte 0. The or relies on the bytes starting at zero.
        uuid.bytes[digit / 2] |= digit % 2 == 0 ? *value << 4 : *value;
        ++digit;
    }
    return uuid;
}

std::string UUID::text() const {
    std::string text;
    text.reserve(36);
    for (const std::uint8_t byte : bytes) {
        // The length so far is the index of the next character: after four bytes it is 8, which
        // calls for a dash.
        if (isDashAt(text.size()))
            text += '-';
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

} // namespace lyrewave
