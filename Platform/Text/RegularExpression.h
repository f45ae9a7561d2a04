#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// A compiled regular expression in ICU's syntax, over UTF-8 text. Immutable: one value may serve many
/// threads at once.
class RegularExpression {
public:
    struct Options {
        bool ignoresCase = false;
    };

    /// Where a match or one of its groups lies, in bytes of the searched text: on scalar boundaries.
    /// An ill-formed sequence is searched as U+FFFD and keeps its own bytes.
    struct Range {
        std::size_t start = 0;
        std::size_t end = 0;

        bool operator==(const Range&) const = default;
    };

    struct Match {
        Range range;
        /// Group 1 onwards; nothing for a group that took no part in the match.
        std::vector<std::optional<Range>> groups;

        bool operator==(const Match&) const = default;
    };

    /// Nothing for a pattern that does not compile, or that is not valid UTF-8.
    [[nodiscard]] static std::optional<RegularExpression> compile(std::string_view pattern, Options options);
    [[nodiscard]] static std::optional<RegularExpression> compile(std::string_view pattern) {
        return compile(pattern, Options());
    }

    /// A pattern that matches the text itself: every character that means something in a pattern is
    /// escaped.
    [[nodiscard]] static std::string escapedPattern(std::string_view text);

    /// Every match, left to right, none overlapping.
    [[nodiscard]] std::vector<Match> matches(std::string_view text) const;
    [[nodiscard]] std::optional<Match> firstMatch(std::string_view text) const;

    /// The text with every match replaced by the template, in which "$1" stands for a group and "\$"
    /// for a dollar sign.
    [[nodiscard]] std::string replacingMatches(std::string_view text, std::string_view replacement) const;

    [[nodiscard]] const std::string& pattern() const { return pattern_; }

private:
    struct Compiled;

    RegularExpression(std::string pattern, std::shared_ptr<const Compiled> compiled)
        : pattern_(std::move(pattern)), compiled_(std::move(compiled)) {}

    std::string pattern_;
    std::shared_ptr<const Compiled> compiled_;
};

} // namespace lyrewave
