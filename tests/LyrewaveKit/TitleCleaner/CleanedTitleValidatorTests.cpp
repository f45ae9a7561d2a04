#include "LyrewaveKit/TitleCleaner/CleanedTitleValidator.h"
#include "Platform/Text/Scalars.h"

#include <gtest/gtest.h>

#include <span>

namespace lyrewave::test {
namespace {

struct Case {
    std::string_view source;
    std::string_view candidate;
    std::optional<std::string_view> result;
};

void expectCases(std::span<const Case> cases) {
    for (const auto& [source, candidate, result] : cases)
        EXPECT_EQ(CleanedTitleValidator::validate(source, candidate), result)
            << "source «" << source << "», candidate «" << candidate << "»";
}

TEST(CleanedTitleValidator, AcceptsOnlyTheSourceCutWhereATagCanBegin) {
    const Case cases[] = {
        {"Afterlife (Live)", "Afterlife", "Afterlife"},
        {"Afterlife (Live)", "AFTERLIFE", "Afterlife"},
        {"Café Song (Live)", "Cafe Song", "Café Song"},
        {"Afterlife (Live)", "Afterlife\n", "Afterlife"},
        {"Song - Single Version", "Song", "Song"},
        {"Song - Single Version", "Song -", "Song"},
        {"Song: Live", "Song", "Song"},
        {"Song-", "Song", "Song"},
        {"Song -Remix", "Song", "Song"},
        {"One (cover)(live at a studio)", "One (cover)", "One (cover)"},
        {"Heart-Shaped Box", "Heart", std::nullopt},
        {"Blue/Green Song", "Blue", std::nullopt},
        {"Song Remix", "Song", std::nullopt},
        {"Songs", "Song", std::nullopt},
        {"Song (Live)", "Song (", std::nullopt},
        {"Song", "Song", "Song"},
        {"Song (Live)", "Song (Live) [Demo]", std::nullopt},
        {"Another Song (Live)", "Song", std::nullopt},
        {"Song (Live)", " - • -  •", std::nullopt},
        {" Song (Live)", "Song", std::nullopt},
        // Separators that the trim takes one by one, and those that it leaves.
        {"Song | Live", "Song |", "Song"},
        {"Song \u2014 Live", "Song \u2014 ", "Song"},
        {"Song / Live", "Song /", std::nullopt},
        {"Song / Live", "Song", "Song"},
        {"Song (Live)", "", std::nullopt},
        // Any opening bracket ends a title, with or without space before it.
        {"Song<demo>", "Song", "Song"},
        {"Song {Live}", "Song", "Song"},
        {"Song [Live]", "Song", "Song"},
    };
    expectCases(cases);
}

TEST(CleanedTitleValidator, CountsEveryKindOfWhiteSpaceAndLineBreak) {
    const Case cases[] = {
        // No-break spaces, which u_isWhitespace leaves out, are white space on either side.
        {"Afterlife (Live)", "\u00A0Afterlife\u202F", "Afterlife"},
        {"Afterlife (Live)", "Afterlife\u2007", "Afterlife"},
        {"Song\u00A0(Live)", "Song", "Song"},
        {"Song\u00A0-\u00A0Live", "Song", "Song"},
        {"Song -\u202FLive", "Song", "Song"},
        {"Song\u3000\u2013 Live", "Song", "Song"},
        // Line and paragraph separators, next line, and the ASCII line breaks.
        {"Afterlife (Live)", "\u2028Afterlife\u2029", "Afterlife"},
        {"Afterlife (Live)", "\r\nAfterlife\u0085", "Afterlife"},
        {"Song\n(Live)", "Song", "Song"},
        {"Song:\u2028Live", "Song", "Song"},
        {"Song-\tLive", "Song", "Song"},
        // The trim strips only the plain space among white space: a no-break space before the separator
        // stays, and no longer matches the source's space.
        {"Song - Live", "Song\u00A0-", std::nullopt},
        // Information separators are no white space, though u_isWhitespace takes them.
        {"Song\u001F(Live)", "Song", std::nullopt},
        {"Afterlife (Live)", "Afterlife\u001F", std::nullopt},
    };
    expectCases(cases);
}

TEST(CleanedTitleValidator, KeepsTheSourcesOwnCharactersAndWholeCombinedLetters) {
    const Case cases[] = {
        // The source's decomposed accent stays with its letter, so the cut falls after it.
        {"Cafe\u0301 (Live)", "Café", "Cafe\u0301"},
        {"Cafe\u0301 (Live)", "Cafe", "Cafe\u0301"},
        {"Café (Live)", "Cafe\u0301", "Café"},
        {"CAFÉ (LIVE)", "café", "CAFÉ"},
        // A candidate of marks alone keeps nothing of the title.
        {"(Live)", "\u0301", std::nullopt},
        {"Straße (Live)", "STRASSE", "Straße"},
        {"Ǆemal (Live)", "ǆemal", "Ǆemal"},
        {"Song 🎸 (Live)", "song 🎸", "Song 🎸"},
        {"🇵🇱 (Live)", "🇵", std::nullopt},
    };
    expectCases(cases);
}

TEST(CleanedTitleValidator, TellsWhereATagMayBegin) {
    const std::pair<std::u32string_view, bool> cases[] = {
        {U"", true},         {U"  ", true},          {U" (Live)", true},  {U"[Live]", true},
        {U"\n<demo>", true}, {U" - Live", true},     {U" -Live", true},   {U"-", true},
        {U"- Live", true},   {U"-\u00A0Live", true}, {U"-Live", false},   {U"/Green", false},
        {U" Remix", false},  {U"s", false},          {U")", false},       {U"\u2022", true},
        {U":Live", false},   {U" /x", true},         {U"\u2028|x", true}, {U"|\u2029", true},
    };
    for (const auto& [remainder, expected] : cases)
        EXPECT_EQ(CleanedTitleValidator::isTagBoundary(remainder), expected) << Text::utf8(remainder);
}

} // namespace
} // namespace lyrewave::test
