/*
 * Checks a proposed title against the source and answers with a slice of the source, so the
 * candidate's own characters are never returned. `validate` finds where the candidate ends in the
 * source and hands what follows to `isTagBoundary`, which decides on scalars whether the title may
 * be cut there.
 */
#include "LyrewaveKit/TitleCleaner/CleanedTitleValidator.h"

#include "Platform/Text/Folding.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Scalars.h"

#include <algorithm>

namespace lyrewave::CleanedTitleValidator {

std::optional<std::string> validate(std::string_view source, std::string_view cleaned) {
    std::string_view candidate = Text::trimmed(cleaned, Text::isBlankOrLineBreak);
    // A whole character at a time, so that a separator never loses only its accent.
    while (!candidate.empty() && trailingTrimCharacters.contains(Text::lastScalar(candidate)))
        candidate = Text::droppingLastGrapheme(candidate);
    if (candidate.empty())
        return std::nullopt;
    const auto end = Text::matchingPrefix(source, candidate, {.toCase = true, .toDiacritics = true});
    // A candidate of marks alone folds to nothing and would keep nothing.
    if (!end || *end == 0 || !isTagBoundary(Text::scalars(source.substr(*end))))
        return std::nullopt;
    return std::string(source.substr(0, *end));
}

bool isTagBoundary(std::u32string_view remainder) {
    const bool beginsWithSpace = !remainder.empty() && Text::isBlankOrLineBreak(remainder.front());
    const std::size_t start =
        std::ranges::find_if_not(remainder, Text::isBlankOrLineBreak) - remainder.begin();
    const std::u32string_view tag = remainder.substr(start);
    if (tag.empty() || openingBrackets.contains(tag.front()))
        return true;
    if (!separators.contains(tag.front()))
        return false;
    if (beginsWithSpace || tag.size() == 1)
        return true;
    // With no white space before the separator, some must follow it: after "Heart" in
    // "Heart-Shaped Box" the remainder is "-Shaped Box", `tag[1]` is 'S', and the cut is refused.
    return Text::isBlankOrLineBreak(tag[1]);
}

} // namespace lyrewave::CleanedTitleValidator
