/*
 * Cuts release tags out of a title by trying compiled patterns in a fixed order. `compile`
 * multiplies the two lists out with the templates in the outer loop, and each pass of `removeTags`
 * starts again at the first pattern, so earlier templates take precedence. If either list is empty
 * there are no patterns, and titles come back unchanged.
 */
#include "LyrewaveKit/TitleCleaner/RegexTagsRemover.h"

#include "LyrewaveKit/Family/KitBundle/KitBundle.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Files/Files.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"
#include "Platform/Text/Scalars.h"

namespace lyrewave {
namespace {

// A pass applies one expression but cuts all of its matches, so a title that needs four different
// expressions keeps its last tag.
constexpr int maximumPasses = 3;

std::vector<std::string> textsOfResource(std::string_view name) {
    const auto path = KitBundle::resources().resource(name, RegexTagsRemover::resourceType);
    if (!path)
        return {};
    const auto bytes = Files::tryRead(*path);
    if (!bytes)
        return {};
    return JsonDecoder{}.tryDecode<std::vector<std::string>>(*bytes).value_or(std::vector<std::string>{});
}

std::string replacingPlaceholders(std::string_view pattern, std::string_view fragment) {
    constexpr std::string_view placeholder = "%s";
    std::string result;
    // `pattern` shrinks past each placeholder, so inserted text is never searched and a tag that
    // contains "%s" is not expanded again.
    for (std::size_t found = 0; (found = pattern.find(placeholder)) != std::string_view::npos;) {
        result.append(pattern.substr(0, found)).append(fragment);
        pattern.remove_prefix(found + placeholder.size());
    }
    return result.append(pattern);
}

/// The text with the matches cut out of its own bytes, so that what stays is exactly what it was, bytes
/// that are not UTF-8 included.
std::string withoutMatches(std::string_view text, const std::vector<RegularExpression::Match>& matches) {
    // Needs matches in ascending order without overlap, as byte offsets into `text`; otherwise
    // `start - from` would wrap around. In "Dive (Live)" a match of 5 to 11 leaves "Dive " with
    // its space.
    std::string kept;
    std::size_t from = 0;
    for (const auto& match : matches) {
        kept.append(text.substr(from, match.range.start - from));
        from = match.range.end;
    }
    return kept.append(text.substr(from));
}

} // namespace

const RegexTagsRemover& RegexTagsRemover::shared() {
    static const RegexTagsRemover remover = loadFromResources();
    return remover;
}

RegexTagsRemover RegexTagsRemover::loadFromResources() {
    return {textsOfResource(tagsResource), textsOfResource(templatesResource)};
}

std::vector<RegularExpression> RegexTagsRemover::compile(const std::vector<std::string>& tags,
                                                         const std::vector<std::string>& templates) {
    std::vector<RegularExpression> compiled;
    compiled.reserve(tags.size() * templates.size());
    for (const std::string& pattern : templates)
        for (const std::string& tag : tags) {
            // Escaping keeps a dot in a tag from matching any character, and the boundaries keep
            // "live" from matching inside "Alive".
            const std::string fragment = "\\b" + RegularExpression::escapedPattern(tag) + "\\b";
            if (auto expression = RegularExpression::compile(replacingPlaceholders(pattern, fragment),
                                                             {.ignoresCase = true}))
                compiled.push_back(*std::move(expression));
        }
    return compiled;
}

bool RegexTagsRemover::isTrailingSeparator(char32_t scalar) {
    return Text::isBlank(scalar) || scalar == U'-' || scalar == U'\u2013' || scalar == U'\u2014';
}

std::string RegexTagsRemover::removeTags(std::string_view title) const {
    std::string cleaned(Text::trimmed(title, Text::isBlank));
    bool changed = false;
    for (int pass = 0; pass < maximumPasses; ++pass) {
        bool passChanged = false;
        for (const RegularExpression& expression : compiledPatterns_) {
            if (!expression.firstMatch(cleaned))
                continue;
            std::string replaced = withoutMatches(cleaned, expression.matches(cleaned));
            // An empty match removes nothing. Counting it as a change would end the pass before
            // later expressions were tried.
            if (!Text::isCanonicallyEquivalent(replaced, cleaned)) {
                cleaned = std::move(replaced);
                passChanged = true;
                break;
            }
        }
        if (!passChanged)
            break;
        changed = true;
    }
    // `cleaned` has already lost its outer blanks, so the argument itself is returned.
    if (!changed)
        return std::string(title);
    std::string_view kept = cleaned;
    // Cutting "(Live)" from "Dive - (Live)" leaves "Dive - "; three steps drop the space, the dash
    // and the other space.
    while (!kept.empty() && isTrailingSeparator(Text::lastScalar(kept)))
        kept = Text::droppingLastGrapheme(kept);
    return kept.empty() ? std::string(title) : std::string(kept);
}

} // namespace lyrewave
