/*
 * Checks the removal of release tags by regular expressions, both with the shipped lists and with
 * small lists made for one rule each. A remover fills each tag into each template, then runs the
 * resulting expressions over a title in a limited number of passes and tidies the ends if anything
 * was removed. The shipped lists are measured against the examples parsed out of the model's
 * instructions, so the regex fallback and the model are held to the same results.
 */
#include "LyrewaveKit/TitleCleaner/FoundationModelTitleCleaner.h"
#include "LyrewaveKit/TitleCleaner/RegexTagsRemover.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using Cases = std::initializer_list<std::pair<std::string_view, std::string_view>>;

void expectCleaned(const RegexTagsRemover& remover, Cases cases) {
    for (const auto& [title, cleaned] : cases)
        EXPECT_EQ(remover.removeTags(title), cleaned) << "«" << title << "»";
}

/// The inputs and outputs of the examples in the model's instructions.
std::vector<std::pair<std::string, std::string>> instructionExamples() {
    // Owned strings, though the source is a view, because the pairs are handed out to the caller.
    std::vector<std::pair<std::string, std::string>> examples;
    std::string_view rest = FoundationModelTitleCleaner::instructions;
    // Skips past the heading; 10 is the length of "Examples:" with its line break. The heading
    // must be present in the instructions, and what follows it must be examples alone, one to a
    // line.
    rest.remove_prefix(rest.find("Examples:\n") + 10);
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        // The last line has no break after it, so its size plus one would reach past the end; the
        // minimum keeps the removal within the view and lets the loop finish.
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        // The arrow is found together with the quotes around it, six characters in all. For "Dumb
        // [Mixed]" -> "Dumb", a line of 24 characters, it starts at 13: the input is the 12
        // characters from 1, the output the 24 - 13 - 7 = 4 characters from 19. The 7 is the arrow
        // plus the closing quote.
        const std::size_t arrow = line.find("\" -> \"");
        examples.emplace_back(line.substr(1, arrow - 1), line.substr(arrow + 6, line.size() - arrow - 7));
    }
    return examples;
}

TEST(RegexTagsRemover, ShippedListsCleanTheInstructionsExamplesAsTheyShow) {
    const auto examples = instructionExamples();
    // Guards the loop below, which would pass without checking anything if the parsing found no
    // examples. Adding an example to the instructions means raising this number.
    ASSERT_EQ(examples.size(), 21U);
    for (const auto& [title, cleaned] : examples)
        EXPECT_EQ(RegexTagsRemover::shared().removeTags(title), cleaned) << "«" << title << "»";
    // The tags that the instructions' rules name, and titles whose words only look like tags.
    expectCleaned(RegexTagsRemover::shared(), {{"Afterlife (Live at the Roxy)", "Afterlife"},
                                               {"Afterlife [Demo]", "Afterlife"},
                                               {"Afterlife <demo>", "Afterlife"},
                                               {"Afterlife (Remastered 2011)", "Afterlife"},
                                               {"Afterlife (Deluxe Edition)", "Afterlife"},
                                               {"Afterlife (Acoustic)", "Afterlife"},
                                               {"Afterlife (b-side)", "Afterlife"},
                                               {"Afterlife - Single Version", "Afterlife"},
                                               {"Afterlife \u2013 Live in Berlin 1999", "Afterlife"},
                                               {"Afterlife (Live) [Remastered 2011]", "Afterlife"},
                                               {"Live and Let Die", "Live and Let Die"},
                                               {"Mixed Emotions", "Mixed Emotions"},
                                               {"Versions of You", "Versions of You"},
                                               {"Alive (Lively Up Yourself)", "Alive (Lively Up Yourself)"},
                                               {"Song - Lives", "Song - Lives"},
                                               {"(Don't Fear) The Reaper", "(Don't Fear) The Reaper"},
                                               {"Heart-Shaped Box", "Heart-Shaped Box"}});
}

TEST(RegexTagsRemover, WithoutPatternsGivesEveryTitleBack) {
    for (const auto& [tags, templates] :
         {std::pair<std::vector<std::string>, std::vector<std::string>>{{}, {}},
          {{"Live"}, {}},
          {{}, {"\\(%s\\)"}}}) {
        const RegexTagsRemover remover(tags, templates);
        // Either list being empty leaves nothing to compile, and the title then comes back
        // untouched, outer spaces included.
        EXPECT_TRUE(remover.compiledPatterns().empty());
        expectCleaned(remover, {{"  Song (Live) ", "  Song (Live) "}});
    }
}

TEST(RegexTagsRemover, MatchesTagsAsWholeWordsInAnyCase) {
    // The bracketed template has to come first. The bare one would also match inside "(Live)" and
    // leave "Song ()" behind. It is there so that a tag without brackets goes too, as in "Song
    // Živé Live".
    const RegexTagsRemover remover({"Live", "a.b", "100%s"}, {"\\s*\\(%s\\)", "\\s*%s"});
    expectCleaned(remover, {{"Song (LIVE)", "Song"},
                            {"Song (live)", "Song"},
                            {"Song (Lively)", "Song (Lively)"},
                            {"Song (Alive)", "Song (Alive)"},
                            // Word boundaries are Unicode's: "é" is a letter, not the end of a word.
                            {"Song Liveé", "Song Liveé"},
                            {"Song Živé Live", "Song Živé"},
                            // A tag matches only itself, and "%s" in it is text, not a placeholder.
                            {"Song (axb)", "Song (axb)"},
                            {"Song (a.b)", "Song"},
                            {"Song (100%s)", "Song"},
                            {"Song (100Live)", "Song (100Live)"}});
}

TEST(RegexTagsRemover, ComposesEachTemplateWithEachTag) {
    // Every "%s" is replaced; a template without one compiles unchanged once per tag; one that does not
    // compile is left out.
    const RegexTagsRemover remover({"Live", "Demo"}, {"\\s*<%s-%s>", "\\s*\\[x\\]", "(%s"});
    // Two usable templates times two tags. The third template has an unclosed bracket, and both of
    // its expressions are dropped without an error.
    EXPECT_EQ(remover.compiledPatterns().size(), 4U);
    EXPECT_EQ(remover.compiledPatterns()[0].pattern(), "\\s*<\\bLive\\b-\\bLive\\b>");
    EXPECT_EQ(remover.compiledPatterns()[1].pattern(), "\\s*<\\bDemo\\b-\\bDemo\\b>");
    // The expressions run template by template, with the tags in order inside each, so 2 and 3 are
    // the second template's two identical copies.
    EXPECT_EQ(remover.compiledPatterns()[3].pattern(), "\\s*\\[x\\]");
    // Both placeholders of one expression get the same tag, so "live-live" matches but the mixed
    // "live-demo" doesn't.
    expectCleaned(remover, {{"Song <live-live>", "Song"}, {"Song <live-demo>", "Song <live-demo>"}});
}

TEST(RegexTagsRemover, RunsAtMostThreePassesEachOfWhichRemovesEveryMatchOfOneExpression) {
    // Each pass takes the first expression in list order that matches, wherever its match stands
    // in the title. A, B and C therefore use up the three passes and D stays, even in the second
    // row, where it comes first. Four matches of A cost only a single pass.
    const RegexTagsRemover remover({"A", "B", "C", "D"}, {"\\s*\\[%s\\]"});
    expectCleaned(remover, {{"Song [A] [B] [C] [D]", "Song [D]"},
                            {"Song [D] [C] [B] [A]", "Song [D]"},
                            {"Song [A] x [A] y [A] z [A]", "Song x y z"}});
}

TEST(RegexTagsRemover, TrimsSpacesAndDashesOnlyWhereItRemovedSomething) {
    // The template has no white space of its own, so any space or dash that disappears below was
    // taken by the trim. Spaces go at both ends, but dashes only at the end: "- Song Live" keeps
    // its leading one. If nothing would remain, the title comes back exactly as given, as " Live -
    // " does.
    const RegexTagsRemover remover({"Live"}, {"%s"});
    expectCleaned(remover, {
                               {"  Song  ", "  Song  "},
                               {"\u00A0Song (Live)\t", "Song ()"},
                               {"Song \u2013 Live", "Song"},
                               {"Song -\u2014- Live\u00A0", "Song"},
                               {"- Song Live", "- Song"},
                               // Nothing, or only dashes, would be left.
                               {"Live", "Live"},
                               {" Live - ", " Live - "},
                               // Line breaks are neither trimmed nor stripped.
                               {"Song Live\n", "Song \n"},
                               {"Song\nLive", "Song\n"},
                               {"Song\n", "Song\n"},
                               // Bytes that are not UTF-8 stay as they were.
                               {"So\xFFng Live", "So\xFFng"},
                           });
}

} // namespace
} // namespace lyrewave::test
