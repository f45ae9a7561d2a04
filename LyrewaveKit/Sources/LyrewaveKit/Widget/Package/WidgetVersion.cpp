/*
 * Parses three-part versions strictly and compares them as numbers, so "1.10.0" is newer than
 * "1.9.0". A text that breaks the form gives no version.
 */
#include "LyrewaveKit/Widget/Package/WidgetVersion.h"

#include <charconv>
#include <vector>

namespace lyrewave {

namespace {

// The check for digits comes first because from_chars alone would accept a leading minus; its
// error then catches a number past 2^63 - 1.
std::optional<std::int64_t> digits(std::string_view piece) {
    if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    if (error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return number;
}

} // namespace

std::optional<WidgetVersion> WidgetVersion::parse(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        // After the last dot the length is npos - start, which substr cuts to what is left. "1..2"
        // gives "1", "" and "2", and digits refuses the empty piece.
        pieces.push_back(text.substr(start, dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (pieces.size() != 3)
        return std::nullopt;
    const auto major = digits(pieces[0]);
    const auto minor = digits(pieces[1]);
    const auto patch = digits(pieces[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    return WidgetVersion{*major, *minor, *patch};
}

bool WidgetVersion::isNewer(std::string_view a, std::string_view b) {
    const auto first = parse(a);
    const auto second = parse(b);
    // False may mean older, equal or unparsable, so it does not prove that b is the newer one.
    return first && second && *first > *second;
}

std::string WidgetVersion::description() const {
    return std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
}

} // namespace lyrewave
