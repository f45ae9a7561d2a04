#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lyrewave::Text {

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
