/*
 * Exercises a regular expression wrapper built on ICU: compiling, escaping, matching, replacing
 * and use from several threads. Compiling gives an optional, which the helper unwraps for patterns
 * expected to be valid. Ranges come back as byte offsets into the searched UTF-8 text, so the
 * expected numbers below count bytes, not characters.
 */
#include "Platform/Text/RegularExpression.h"

#include <gmock/gmock.h>

#include <thread>

namespace lyrewave::test {
namespace {

using Range = RegularExpression::Range;

// value() throws when the pattern doesn't compile, so a mistyped pattern fails its own test at
// once.
RegularExpression compiled(std::string_view pattern, RegularExpression::Options options = {}) {
    return RegularExpression::compile(pattern, options).value();
}

TEST(RegularExpression, CompilesOnlyWhatICUTakes) {
    // Among the refused patterns are a repeat whose minimum exceeds its maximum and a lone byte
    // that is no UTF-8.
    for (const std::string_view pattern : {"(", "[a-", "a{2,1}", "\\", "(?<name", "\xff"})
        EXPECT_EQ(RegularExpression::compile(pattern), std::nullopt) << pattern;
    EXPECT_EQ(compiled("\\bLive\\b").pattern(), "\\bLive\\b");
}

TEST(RegularExpression, EscapesATextToMatchItselfAlone) {
    const std::string text = R"(a.b*c+d?e(f)g[h]i{j}k^l$m|n\o/p-q#r s<t>u&v'w"x~y`z!é:;,=%@_)";
    const std::string pattern = RegularExpression::escapedPattern(text);
    const auto literal = compiled(pattern);
    // With n bytes of text, the first match covers 1 to 1 + n, a single x follows, and the second
    // covers 2 + n to 2 + 2n.
    EXPECT_THAT(literal.matches("x" + text + "x" + text),
                testing::ElementsAre(RegularExpression::Match{{1, 1 + text.size()}, {}},
                                     RegularExpression::Match{{2 + text.size(), 2 + 2 * text.size()}, {}}));
    EXPECT_EQ(literal.firstMatch("abbbc"), std::nullopt);
    EXPECT_EQ(RegularExpression::escapedPattern("Live 2 b"), "Live 2 b");
}

TEST(RegularExpression, IgnoresCaseOnlyWhenAskedAndRespectsWordBoundaries) {
    const std::string fragment = "\\b" + RegularExpression::escapedPattern("Live") + "\\b";
    // The leading \s* takes the space before the bracket too, so "Song (LIVE) and (live)!" closes
    // up to "Song and!".
    const auto anyCase = compiled("\\s*\\(" + fragment + "\\)", {.ignoresCase = true});
    EXPECT_EQ(anyCase.replacingMatches("Song (LIVE) and (live)!", ""), "Song and!");
    EXPECT_EQ(anyCase.replacingMatches("Song (Lively)", ""), "Song (Lively)");
    EXPECT_EQ(compiled("\\(" + fragment + "\\)").replacingMatches("Song (LIVE) (Live)", ""), "Song (LIVE) ");
    // Case folding beyond ASCII.
    EXPECT_EQ(compiled("straße", {.ignoresCase = true}).replacingMatches("STRASSE · Straße", "x"), "x · x");
    // $1 and $2 insert groups and \$ a plain dollar sign. In "a" the second group takes no part
    // and inserts nothing, giving "[a$]".
    EXPECT_EQ(compiled("(a)(b)?").replacingMatches("a ab", "[$1\\$$2]"), "[a$] [a$b]");
}

TEST(RegularExpression, GivesMatchesInBytesOfTheSearchedText) {
    // The é takes two bytes, the note four and the stray \xff one, so "(Live)" starts at byte 11
    // and its L at 12.
    const std::string text = "Café 🎵 (Live) \xff(live) 𝄞x";
    const auto matches = compiled("\\((l)(ive)\\)|(x)", {.ignoresCase = true}).matches(text);
    ASSERT_EQ(matches.size(), 3U);
    std::vector<std::string_view> found;
    for (const auto& match : matches)
        found.push_back(
            std::string_view(text).substr(match.range.start, match.range.end - match.range.start));
    EXPECT_THAT(found, testing::ElementsAre("(Live)", "(live)", "x"));
    EXPECT_EQ(matches[0].groups,
              (std::vector<std::optional<Range>>{Range{12, 13}, Range{13, 16}, std::nullopt}));
    // A group that took no part is nullopt, which differs from a group that matched an empty
    // range.
    EXPECT_EQ(matches[2].groups[0], std::nullopt);
    EXPECT_EQ(matches[2].range, (Range{text.size() - 1, text.size()}));
    EXPECT_THAT(compiled("^").matches(""), testing::ElementsAre(RegularExpression::Match{{0, 0}, {}}));
}

TEST(RegularExpression, ServesManyThreadsAtOnce) {
    const auto expression = compiled("\\b(\\w+) \\(live\\)", {.ignoresCase = true});
    std::vector<std::jthread> threads;
    std::atomic<int> agreements = 0;
    // The loop variable is captured by value, since it changes while the threads run; the one
    // expression is shared by reference.
    for (int thread = 0; thread < 8; ++thread)
        threads.emplace_back([&, thread] {
            const std::string title = "Song " + std::to_string(thread) + " (Live)";
            for (int round = 0; round < 200; ++round)
                if (expression.replacingMatches(title, "<$1>") == "Song <" + std::to_string(thread) + ">" &&
                    expression.matches(title).size() == 1)
                    ++agreements;
        });
    // Clearing joins the threads, so the count is final. It also ends them before agreements goes,
    // which is declared later and therefore destroyed first.
    threads.clear();
    EXPECT_EQ(agreements, 8 * 200);
}

} // namespace
} // namespace lyrewave::test
