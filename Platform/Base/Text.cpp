/*
 * Validates and repairs UTF-8, and handles ASCII case, URI schemes, percent escapes and decimal
 * numbers. Validation and repair step through the text with one shared helper built on ICU, so
 * they agree on what is ill-formed. The functions keep no state between calls and leave their
 * input unchanged.
 */
#include "Platform/Base/Text.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace lyrewave::Text {
namespace {

/// Steps over one character, or over one ill-formed sequence, for which it returns false.
bool advance(std::string_view text, std::size_t& position) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    UChar32 character = 0;
    // Needs a position before the end, and moves it by at least one byte even on ill-formed input,
    // so that the callers' loops end.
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
            // ASCII bytes have their top bit clear. One set bit sends the block to the slower
            // path, which takes a single character before eight bytes are tried again.
            if ((eight & 0x8080808080808080U) == 0) {
                position += sizeof eight;
                continue;
            }
        }
        const std::size_t start = position;
        // The position has already moved past the bad bytes, so the prefix ends at the saved
        // start: "ab" followed by a byte FF gives 2.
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
        // One replacement character stands for a whole ill-formed sequence, such as a character
        // cut short.
        repaired += advance(text, position) ? text.substr(start, position - start) : "\uFFFD";
    }
    return repaired;
}

std::string asciiLowercased(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), asciiLowercase);
    return result;
}

bool equalIgnoringASCIICase(std::string_view first, std::string_view second) {
    return std::ranges::equal(first, second, {}, asciiLowercase, asciiLowercase);
}

bool isURIScheme(std::string_view text) {
    return !text.empty() && isASCIILetter(text.front()) && std::ranges::all_of(text, [](char character) {
        return isASCIIAlphanumeric(character) || character == '+' || character == '-' || character == '.';
    });
}

int hexDigitValue(char character) {
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '%') {
            decoded += text[index];
            continue;
        }
        // An escape cut off by the end counts as a bad digit, so "%4" fails the whole text, while
        // "%41" gives 4 * 16 + 1 = 65, the letter A.
        const int high = index + 1 < text.size() ? hexDigitValue(text[index + 1]) : -1;
        const int low = index + 2 < text.size() ? hexDigitValue(text[index + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        index += 2;
    }
    return decoded;
}

std::string shortestDecimalText(double number) {
    if (!std::isfinite(number))
        return std::isnan(number) ? "nan" : number > 0 ? "inf" : "-inf";
    // The longest fixed form of a double has 309 integer digits.
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::fixed);
    std::string text(buffer.data(), result.ptr);
    // Whole numbers come out without a point: 3 gives "3" and becomes "3.0".
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace lyrewave::Text
