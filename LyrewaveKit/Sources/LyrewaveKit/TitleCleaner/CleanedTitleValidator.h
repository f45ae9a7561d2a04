#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Decides whether a cleaned title that the model or the cache offers may stand for a title: only the title
/// itself with a trailing part cut off where a tag can begin. It never accepts an edit inside the title, an
/// added word, a translation or a reordering. Pure, keeps no state and logs nothing; safe on any thread.
namespace lyrewave::CleanedTitleValidator {

/// Stripped, one character after another, from the end of a candidate: dashes, colon, vertical line,
/// bullet and the space.
inline constexpr std::u32string_view trailingTrimCharacters = U"-\u2013\u2014:|\u2022 ";
/// One of these may open a tag right after the kept part.
inline constexpr std::u32string_view openingBrackets = U"([<{";
/// One of these may introduce a trailing tag.
inline constexpr std::u32string_view separators = U"-\u2013\u2014:|\u2022/";

/// The beginning of `source` that `cleaned` stands for, in the source's own characters, case and
/// diacritics; nothing when the candidate is rejected. The candidate is trimmed of white space and line
/// breaks and of trailing separators first; it then has to match the source from its first character,
/// regardless of case and diacritics, and be followed in it by what `isTagBoundary` accepts. The source is
/// taken as it is.
[[nodiscard]] std::optional<std::string> validate(std::string_view source, std::string_view cleaned);

/// Whether a tag may begin at `remainder`, the part of a title that follows a kept beginning: at the end;
/// before optional white space and an opening bracket; before white space and a separator; or right
/// before a separator that ends the title or is followed by white space.
[[nodiscard]] bool isTagBoundary(std::u32string_view remainder);

} // namespace lyrewave::CleanedTitleValidator
