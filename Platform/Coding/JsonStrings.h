#pragma once

#include <cstddef>
#include <string_view>

/// Where the writer and the reader of JSON strings have to look at a byte on its own. Long plain runs, such
/// as the Base64 of an image, pass in one step each, checked for UTF-8 on the way.
namespace lyrewave::JsonStrings {

/// Which bytes a writer escapes beyond those that a JSON string cannot hold.
struct Stops {
    bool slash = false;
    /// The first byte of U+2028 and of U+2029.
    bool lineSeparators = false;
};

/// From `position` on, the first byte that cannot stand as it is in a JSON string: a quote, a backslash, a
/// control character, the first byte of a sequence that is not well-formed UTF-8, or one that `stops` adds.
/// The size of the text when there is none.
[[nodiscard]] std::size_t nextStop(std::string_view text, std::size_t position, Stops stops = {});

/// The length of the well-formed UTF-8 sequence that begins at `position`, or 0 when it is ill-formed,
/// such as a surrogate, an overlong form, a sequence cut short or a lone continuation byte.
[[nodiscard]] std::size_t sequenceLength(std::string_view text, std::size_t position);

} // namespace lyrewave::JsonStrings
