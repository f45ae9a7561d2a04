/*
 * Reads a colour from CSS text, either as a list of decimal channels or as hexadecimal digits, and
 * converts it for a painter. cssColor() trims the text and chooses the reader by its first
 * letters; a reader gives no colour when it cannot make out a channel. Values stay as written
 * until painterColor() brings them into range.
 */
#include "LyrewaveKit/NowPlaying/SymbolRasterizer/CSSColor.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace lyrewave {

namespace {

[[nodiscard]] std::string_view trimmed(std::string_view text, std::string_view space) {
    const std::size_t first = text.find_first_not_of(space);
    // Text of nothing but space ends here, so the search from the back below finds a character.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

/// The whole text as a finite decimal number, whatever the locale.
[[nodiscard]] std::optional<double> number(std::string_view text) {
    // std::from_chars takes a minus sign but no plus.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping before the end refuses "50%" and "1 2". The test for finite values is needed
    // because std::from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

[[nodiscard]] std::optional<CSSColor> functional(std::string_view text) {
    const std::size_t open = text.find('(');
    std::string_view inside = open == std::string_view::npos ? std::string_view() : text.substr(open + 1);
    // Without a closing bracket the rest of the text counts as inside.
    inside = inside.substr(0, inside.find(')'));
    std::vector<std::string_view> pieces;
    while (!inside.empty()) {
        const std::size_t comma = inside.find(',');
        const std::string_view piece = inside.substr(0, comma);
        // Two commas in a row leave no piece, so "rgb(1,,2,3)" gives the channels 1, 2 and 3.
        if (!piece.empty())
            pieces.push_back(trimmed(piece, " "));
        if (comma == std::string_view::npos)
            break;
        inside.remove_prefix(comma + 1);
    }
    if (pieces.size() < 3)
        return std::nullopt;
    const std::optional<double> red = number(pieces[0]);
    const std::optional<double> green = number(pieces[1]);
    const std::optional<double> blue = number(pieces[2]);
    if (!red || !green || !blue)
        return std::nullopt;
    // An alpha that is no number counts as 1, and pieces after the fourth are ignored.
    const double alpha = pieces.size() > 3 ? number(pieces[3]).value_or(1) : 1;
    return CSSColor{*red / 255, *green / 255, *blue / 255, alpha};
}

[[nodiscard]] std::optional<CSSColor> hexadecimal(std::string_view text) {
    if (text.starts_with('#'))
        text.remove_prefix(1);
    // Eight digits are what the 32 bits of the value hold.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char digit : text) {
        if (!std::isxdigit(static_cast<unsigned char>(digit)))
            return std::nullopt;
        const int nibble = std::isdigit(static_cast<unsigned char>(digit))
                               ? digit - '0'
                               : std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10;
        value = value << 4 | static_cast<std::uint32_t>(nibble);
    }
    // Takes a channel out of the digits as a fraction of 255. Times 17 doubles a single digit: 8
    // becomes 0x88, 136, so "#F80" equals "#FF8800".
    const auto channel = [&](int shift, int bits) {
        const std::uint32_t mask = (1U << bits) - 1;
        const std::uint32_t raw = value >> shift & mask;
        return static_cast<double>(bits == 4 ? raw * 17 : raw) / 255;
    };
    switch (text.size()) {
    case 8:
        return CSSColor{channel(24, 8), channel(16, 8), channel(8, 8), channel(0, 8)};
    case 6:
        return CSSColor{channel(16, 8), channel(8, 8), channel(0, 8)};
    case 3:
        return CSSColor{channel(8, 4), channel(4, 4), channel(0, 4)};
    default:
        return std::nullopt;
    }
}

} // namespace

QColor CSSColor::painterColor() const {
    // Red 2 at alpha 2 becomes opaque full red.
    const auto held = [](double component) { return static_cast<float>(std::clamp(component, 0.0, 1.0)); };
    return QColor::fromRgbF(held(red), held(green), held(blue), held(alpha));
}

std::optional<CSSColor> cssColor(std::string_view text) {
    text = trimmed(text, " \t\n\r\v\f");
    // The copy in lower case serves only the test of the prefix.
    std::string lower(text);
    for (char& character : lower)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    if (lower.starts_with("rgb"))
        return functional(text);
    return hexadecimal(text);
}

} // namespace lyrewave
