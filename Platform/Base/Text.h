#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lyrewave::Text {

// Byte tests and case mappings of ASCII alone: no locale changes them, and every other byte is left as it is.

[[nodiscard]] constexpr bool isASCIILetter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

[[nodiscard]] constexpr bool isASCIIDigit(char character) {
    return character >= '0' && character <= '9';
}

[[nodiscard]] constexpr bool isASCIIAlphanumeric(char character) {
    return isASCIILetter(character) || isASCIIDigit(character);
}

[[nodiscard]] constexpr char asciiLowercase(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

/// The text with "A" to "Z" made lowercase.
[[nodiscard]] std::string asciiLowercased(std::string_view text);

/// Whether the texts are the same but for the case of ASCII letters.
[[nodiscard]] bool equalIgnoringASCIICase(std::string_view first, std::string_view second);

/// Whether the text is a URI scheme: a letter, then letters, digits, "+", "-" and ".".
[[nodiscard]] bool isURIScheme(std::string_view text);

[[nodiscard]] bool isValidUTF8(std::string_view text);

/// How many bytes at the front of the text are well-formed UTF-8: its length when all are.
[[nodiscard]] std::size_t validUTF8Prefix(std::string_view text);

/// The text with each ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::string repairedUTF8(std::string_view text);

/// The shortest fixed-point decimal text that reads back as the same number, a whole one with ".0":
/// "0.25", "5.0", "-1.0", "10000000000000000.0", never an exponent; "nan", "inf" and "-inf" for the rest.
/// Independent of the locale.
[[nodiscard]] std::string shortestDecimalText(double number);

/// The value of a hexadecimal digit of either case; -1 for any other character.
[[nodiscard]] int hexDigitValue(char character);

/// Each "%" and the two hexadecimal digits after it as the byte they stand for; nothing when a "%" is not
/// followed by two such digits. What the bytes make is not checked.
[[nodiscard]] std::optional<std::string> percentDecoded(std::string_view text);

} // namespace lyrewave::Text
