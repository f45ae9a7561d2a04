#pragma once

#include "Platform/Text/RegularExpression.h"

#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// Removes release tags from a title without a language model, with case-insensitive regular expressions
/// built from two lists: tags, each matched literally as a whole word, and pattern templates in ICU's
/// syntax in which "%s" stands for one tag. Immutable; one remover serves many threads at once.
class RegexTagsRemover {
public:
    /// The kit's resources "tags" and "regexes", both JSON arrays of texts.
    static constexpr std::string_view tagsResource = "tags";
    static constexpr std::string_view templatesResource = "regexes";
    static constexpr std::string_view resourceType = "json";

    /// Every template combined with every tag.
    RegexTagsRemover(const std::vector<std::string>& tags, const std::vector<std::string>& templates)
        : compiledPatterns_(compile(tags, templates)) {}

    /// The process's remover, built from the kit's resources on first use. Safe on any thread.
    [[nodiscard]] static const RegexTagsRemover& shared();

    /// A remover from the kit's resource bundle. A resource that is missing or not an array of texts counts
    /// as an empty list. Logs nothing.
    [[nodiscard]] static RegexTagsRemover loadFromResources();

    /// For each template in order, and within it for each tag in order: the template with every "%s"
    /// replaced, as plain text, by the escaped tag between word boundaries. A pattern that does not compile
    /// is left out.
    [[nodiscard]] static std::vector<RegularExpression> compile(const std::vector<std::string>& tags,
                                                                const std::vector<std::string>& templates);

    /// The title without the tags that up to three passes remove, each pass taking the first expression
    /// that changes it, and then without spaces and dashes at its end. The title comes back exactly as given,
    /// spaces at its ends included, when nothing was removed or nothing would be left.
    [[nodiscard]] std::string removeTags(std::string_view title) const;

    [[nodiscard]] const std::vector<RegularExpression>& compiledPatterns() const { return compiledPatterns_; }

    /// Spaces and tabs, hyphen-minus, en dash and em dash, stripped from the end of a cleaned title.
    [[nodiscard]] static bool isTrailingSeparator(char32_t scalar);

private:
    std::vector<RegularExpression> compiledPatterns_;
};

} // namespace lyrewave
