/*
 * Converts between UTF-8 and Unicode scalars, classifies scalars and trims text by such a test.
 * Reading goes through two helpers that move a byte position over one scalar, forwards or
 * backwards, and turn ICU's negative error value into U+FFFD. Trimming walks inwards from both
 * ends with them, so it cuts no well-formed sequence apart.
 */
#include "Platform/Text/Scalars.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>

namespace lyrewave::Text {
namespace {

constexpr char32_t replacement = 0xFFFD;

const std::uint8_t* bytesOf(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

char32_t next(std::string_view text, std::size_t& position) {
    UChar32 scalar = 0;
    // The macro reads a byte before it checks the length, so position must be below text.size().
    // It moves on even over ill-formed bytes, which lets the callers' loops end.
    U8_NEXT(bytesOf(text), position, text.size(), scalar); // NOLINT(bugprone-*): ICU's macro
    return scalar < 0 ? replacement : static_cast<char32_t>(scalar);
}

/// Steps back over one scalar, or over one byte of an ill-formed sequence.
char32_t previous(std::string_view text, std::size_t& position) {
    const auto* bytes = bytesOf(text);
    // Needs a position above 0, or the subtraction wraps.
    std::size_t start = position - 1;
    while (start > 0 && position - start < U8_MAX_LENGTH && U8_IS_TRAIL(bytes[start]))
        --start;
    std::size_t end = start;
    const char32_t scalar = next(text, end);
    // What was decoded must end exactly at position. For "a" and a stray 0x80, position 2 leads
    // back to start 0, but decoding ends at 1, so only the stray byte is stepped over.
    if (end != position) {
        --position;
        return replacement;
    }
    position = start;
    return scalar;
}

} // namespace

std::u32string scalars(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t position = 0; position < text.size();)
        result.push_back(next(text, position));
    return result;
}

std::string utf8(std::u32string_view scalars) {
    std::string result;
    result.reserve(scalars.size());
    for (const char32_t scalar : scalars) {
        std::array<std::uint8_t, U8_MAX_LENGTH> bytes{};
        std::size_t length = 0;
        UBool isError = false;
        // Surrogates and values above U+10FFFF have no UTF-8 form, so they are replaced before the
        // macro sees them.
        const auto valid = scalar < 0xD800 || (scalar > 0xDFFF && scalar <= 0x10FFFF) ? scalar : replacement;
        U8_APPEND(bytes.data(), length, bytes.size(), static_cast<UChar32>(valid), isError); // NOLINT
        result.append(reinterpret_cast<const char*>(bytes.data()), length);
    }
    return result;
}

char32_t firstScalar(std::string_view text) {
    std::size_t position = 0;
    return text.empty() ? 0 : next(text, position);
}

char32_t lastScalar(std::string_view text) {
    std::size_t position = text.size();
    return text.empty() ? 0 : previous(text, position);
}

bool isWhiteSpace(char32_t scalar) {
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_WHITE_SPACE);
}

bool isBlank(char32_t scalar) {
    return scalar == U'\t' || u_charType(static_cast<UChar32>(scalar)) == U_SPACE_SEPARATOR;
}

bool isBlankOrLineBreak(char32_t scalar) {
    const auto type = u_charType(static_cast<UChar32>(scalar));
    return isBlank(scalar) || (scalar >= U'\n' && scalar <= U'\r') || scalar == 0x85 ||
           type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string_view trimmed(std::string_view text, bool (*test)(char32_t)) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t after = start;
        if (!test(next(text, after)))
            break;
        start = after;
    }
    std::size_t end = text.size();
    // If every scalar passed above, start is already at the end and the result is empty.
    while (end > start) {
        std::size_t before = end;
        if (!test(previous(text, before)))
            break;
        end = before;
    }
    return text.substr(start, end - start);
}

} // namespace lyrewave::Text
