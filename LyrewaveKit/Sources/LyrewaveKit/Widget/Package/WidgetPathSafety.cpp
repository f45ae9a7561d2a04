/*
 * Judges names and paths purely as text: character tests for what a widget supplies, and a
 * normalised prefix comparison for containment.
 */
#include "LyrewaveKit/Widget/Package/WidgetPathSafety.h"

#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Scalars.h"

namespace lyrewave::WidgetPathSafety {

namespace {

// Takes one whole grapheme. The dot must stand alone to match, while white space is recognised by
// its first scalar even with a mark attached.
bool startsAsBlankOrDot(std::string_view character) {
    return character == "." || Text::isWhiteSpace(Text::firstScalar(character));
}

std::string standardised(const Path& path) {
    std::string text = path.lexically_normal().string();
    // Normalising keeps a trailing slash, so "/w/a/" would differ from "/w/a". The root's only
    // slash stays.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

bool containsControlCharacter(std::string_view text) {
    for (const char32_t scalar : Text::scalars(text))
        if (scalar < 0x20 || scalar == 0x7F)
            return true;
    return false;
}

bool isSafeRelativePath(std::string_view text) {
    return !text.empty() && !text.contains("..") && !text.starts_with('/') && !text.starts_with('\\') &&
           !containsControlCharacter(text);
}

bool isSafePathComponent(std::string_view text) {
    if (text.empty() || text.contains("..") || text.contains('/') || text.contains('\\') ||
        containsControlCharacter(text))
        return false;
    return !text.starts_with('.') && !startsAsBlankOrDot(Text::firstGrapheme(text)) &&
           !startsAsBlankOrDot(Text::lastGrapheme(text));
}

bool isInside(const Path& candidate, const Path& folder) {
    const std::string inner = standardised(candidate);
    const std::string outer = standardised(folder);
    if (inner == outer)
        return true;
    // The added slash keeps "/w/ab" from counting as inside "/w/a". The root already ends in one;
    // "//" would match nothing below it.
    return inner.starts_with(outer == "/" ? outer : outer + '/');
}

} // namespace lyrewave::WidgetPathSafety
