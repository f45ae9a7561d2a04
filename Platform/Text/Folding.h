#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lyrewave::Text {

/// What a comparison overlooks. Canonically equivalent spellings always compare equal.
struct Insensitivity {
    /// Full Unicode case folding, the same in every locale: "ß" reads as "ss".
    bool toCase = true;
    /// Combining diacritical marks: "é" reads as "e", "Å" as "A".
    bool toDiacritics = true;
};

/// The text as such comparisons see it. Two texts are alike when their folded forms are equal.
[[nodiscard]] std::string folded(std::string_view text, Insensitivity insensitivity = {});

/// How many bytes at the start of `text` read as `prefix`: the match may be longer or shorter than the
/// prefix itself ("Café" for "cafe", "Straße" for "STRASSE"), and always ends on a whole character of
/// `text`. Nothing when `text` does not begin so. Safe on any thread.
[[nodiscard]] std::optional<std::size_t> matchingPrefix(std::string_view text, std::string_view prefix,
                                                        Insensitivity insensitivity = {});

} // namespace lyrewave::Text
