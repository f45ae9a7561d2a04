/*
 * Checks the text helpers that work on UTF-8: kinds of white space, scalars, graphemes, canonical
 * composition, insensitive prefixes and the digits of a locale. Most tests walk a table whose rows
 * pair an input with the expected results. Offsets and lengths are in bytes, while grapheme counts
 * are in characters as a reader sees them. Bytes that are no valid UTF-8 appear throughout,
 * because the helpers have to get through them without losing their place.
 */
#include "Platform/Text/Folding.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"
#include "Platform/Text/NumberingSystem.h"
#include "Platform/Text/Scalars.h"
#include "tests/support/LocaleSetting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace std::string_view_literals;

TEST(Text, KnowsEveryKindOfWhiteSpace) {
    struct Case {
        char32_t scalar;
        bool isWhiteSpace, isBlank, isBlankOrLineBreak;
    };
    // Blank means white space within a line, no-break spaces included; line breaks are white space
    // but not blank. U+200B and U+FEFF have no width and count as neither, as does the control
    // character U+001C.
    const Case cases[] = {
        {U' ', true, true, true},      {U'\t', true, true, true},     {U'\n', true, false, true},
        {U'\r', true, false, true},    {0x85, true, false, true},     {0xA0, true, true, true},
        {0x2007, true, true, true},    {0x202F, true, true, true},    {0x3000, true, true, true},
        {0x2028, true, false, true},   {0x2029, true, false, true},   {0x1C, false, false, false},
        {0x200B, false, false, false}, {0xFEFF, false, false, false}, {U'a', false, false, false},
    };
    for (const auto& [scalar, isWhiteSpace, isBlank, isBlankOrLineBreak] : cases) {
        // Widened to an integer so that the message shows the code point in hexadecimal; a
        // char32_t can't be written to a char stream in C++20.
        EXPECT_EQ(Text::isWhiteSpace(scalar), isWhiteSpace) << std::hex << std::uint32_t{scalar};
        EXPECT_EQ(Text::isBlank(scalar), isBlank) << std::hex << std::uint32_t{scalar};
        EXPECT_EQ(Text::isBlankOrLineBreak(scalar), isBlankOrLineBreak) << std::hex << std::uint32_t{scalar};
    }
    // Trimming stops at the first scalar the predicate turns down. The final line break isn't
    // blank, so it also shields the wide space before it.
    EXPECT_EQ(Text::trimmed("\u00A0\t Song \u3000\n", Text::isBlank), "Song \u3000\n");
    EXPECT_EQ(Text::trimmed("\u2029 Song\u202F-\u2028", Text::isBlankOrLineBreak), "Song\u202F-");
    // A byte that is no UTF-8 isn't white space, and it comes back as the same byte, not as
    // U+FFFD.
    EXPECT_EQ(Text::trimmed(" \xff ", Text::isBlank), "\xff");
    EXPECT_EQ(Text::trimmed("  ", Text::isBlank), "");
}

TEST(Text, ReadsScalarsAtBothEnds) {
    EXPECT_EQ(Text::scalars("aé🎵\xff"), U"aé🎵\uFFFD");
    EXPECT_EQ(Text::utf8(U"aé🎵"), "aé🎵");
    // Empty text gives 0 at both ends. In the last row a stray byte opens the text and a
    // three-byte sequence cut after two closes it, and both read as U+FFFD. That literal is in two
    // pieces because the a would otherwise count as another digit of \xff.
    const std::tuple<std::string_view, char32_t, char32_t> cases[] = {
        {"", 0, 0},
        {"é–", U'é', U'–'},
        {"🎵", U'🎵', U'🎵'},
        {"\xff"
         "a\xe2\x80",
         0xFFFD, 0xFFFD},
    };
    for (const auto& [text, first, last] : cases) {
        EXPECT_EQ(Text::firstScalar(text), first) << text;
        EXPECT_EQ(Text::lastScalar(text), last) << text;
    }
}

TEST(Text, CountsWhatAReaderTakesForOneCharacter) {
    // Each row holds a text, its count and its last character. Four regional indicators pair up
    // into two flags, people joined by U+200D are one character, and so is \r\n, which makes
    // "line\r\n" five. Invalid bytes count one each.
    const std::tuple<std::string_view, std::size_t, std::string_view> cases[] = {
        {"", 0, ""},
        {"Cafe\u0301", 4, "e\u0301"},
        {"\U0001F1F5\U0001F1F1\U0001F1E8\U0001F1F1", 2, "\U0001F1E8\U0001F1F1"},
        {"a\U0001F468\u200D\U0001F469\u200D\U0001F467", 2, "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"\u1100\u1161\u11A8", 1, "\u1100\u1161\u11A8"},
        {"line\r\n", 5, "\r\n"},
        {"a\xff\xfe", 3, "\xfe"},
        {"\u0915\u094D\u0937", 1, "\u0915\u094D\u0937"},
    };
    for (const auto& [text, count, last] : cases) {
        EXPECT_EQ(Text::graphemeCount(text), count) << text;
        EXPECT_EQ(Text::lastGrapheme(text), last) << text;
        // What is dropped and what is returned as last must together be the whole text, byte for
        // byte.
        EXPECT_EQ(Text::droppingLastGrapheme(text), text.substr(0, text.size() - last.size())) << text;
    }
    EXPECT_EQ(Text::firstGrapheme("e\u0301\u0302x"), "e\u0301\u0302");
    // Both ends count as boundaries. The a ends at 1, the e with its two-byte accent at 4 and the
    // four-byte note at 8.
    EXPECT_THAT(Text::graphemeBoundaries("ae\u0301🎵"), testing::ElementsAre(0, 1, 4, 8));
    // Offset 2 lies between the e and its accent; an offset past the end, as in the last check, is
    // no boundary either.
    EXPECT_FALSE(Text::isGraphemeBoundary("ae\u0301", 2));
    EXPECT_TRUE(Text::isGraphemeBoundary("ae\u0301", 1));
    EXPECT_FALSE(Text::isGraphemeBoundary("a", 2));
}

TEST(Text, ComposesAndComparesCanonically) {
    // The accent joins its e, the Angstrom sign U+212B becomes the letter U+00C5, and two Hangul
    // jamo become one syllable.
    EXPECT_EQ(Text::nfc("Cafe\u0301 \u212B \u1100\u1161"), "Caf\u00E9 \u00C5 \uAC00");
    EXPECT_EQ(Text::nfc("already é"), "already é");
    EXPECT_EQ(Text::nfc("\xff"), "\xff");
    EXPECT_TRUE(Text::isCanonicallyEquivalent("Caf\u00E9", "Cafe\u0301"));
    // Marks above and below a letter have different combining classes, so normalization sorts them
    // into one order and the typed order doesn't matter.
    EXPECT_TRUE(Text::isCanonicallyEquivalent("q\u0307\u0323", "q\u0323\u0307"));
    EXPECT_FALSE(Text::isCanonicallyEquivalent("Cafe", "Caf\u00E9"));
    // Compatibility forms are not the same text.
    EXPECT_FALSE(Text::isCanonicallyEquivalent("\uFB01", "fi"));
}

TEST(Text, FindsAPrefixWhateverItsCaseAndAccentsAndEndsItOnAWholeCharacter) {
    // The default ignores both case and accents; this one still tells é from e.
    const Text::Insensitivity toCaseOnly{.toDiacritics = false};
    // The expected length counts bytes of the text, not of the prefix: "Cafe Song" is 9 bytes but
    // covers 10 of "Café Song". A match must end where a character ends. "STRAS" would stop
    // halfway through ß, one regional indicator is half a flag, and the Devanagari consonant
    // carries a vowel sign, so these give nullopt. An empty prefix matches with length 0.
    const std::tuple<std::string_view, std::string_view, Text::Insensitivity, std::optional<std::size_t>>
        cases[] = {
            {"Afterlife (Live)", "AFTERLIFE", {}, 9},
            {"Café Song (Live)", "Cafe Song", {}, "Café Song"sv.size()},
            {"Cafe\u0301 Song", "CAFÉ", {}, "Cafe\u0301"sv.size()},
            {"Cafe Song", "Cafe\u0301", {}, 4},
            {"Straße Live", "STRASSE", {}, "Straße"sv.size()},
            {"Straße", "STRAS", {}, std::nullopt},
            {"\U0001F1F5\U0001F1F1 Song", "\U0001F1F5", {}, std::nullopt},
            {"Ångström", "angstrom", {}, "Ångström"sv.size()},
            {"Another Song", "Song", {}, std::nullopt},
            {"Song", "Song (Live)", {}, std::nullopt},
            {"Songs", "song", {}, 4},
            {"Song", "", {}, 0},
            {"Café", "cafe", toCaseOnly, std::nullopt},
            {"Café", "CAFE\u0301", toCaseOnly, "Café"sv.size()},
            {"\u0928\u093F\u0915", "\u0928", {}, std::nullopt},
        };
    for (const auto& [text, prefix, insensitivity, length] : cases)
        EXPECT_EQ(Text::matchingPrefix(text, prefix, insensitivity), length) << text << " / " << prefix;
    // Folding makes both sides equal as plain strings: ß becomes ss, and case and accents go.
    EXPECT_EQ(Text::folded("Ǆ Straße É"), Text::folded("ǆ STRASSE e"));
}

TEST(NumberingSystem, WritesTheDigitsOfTheLocale) {
    // Columns are the locale, its numbering system, 5 written with at least two digits, and
    // 1234567, which gets no grouping marks. The padding zero comes from the same digits as the
    // rest. A keyword in the locale picks the system, and a name that is no locale falls back to
    // Latin digits.
    const std::tuple<std::string_view, std::string_view, std::string_view, std::string_view> cases[] = {
        {"en_US", "latn", "05", "1234567"},
        {"de_DE", "latn", "05", "1234567"},
        {"ar_EG", "arab", "\u0660\u0665", "\u0661\u0662\u0663\u0664\u0665\u0666\u0667"},
        {"fa_IR", "arabext", "\u06F0\u06F5", "\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7"},
        {"hi_IN@numbers=deva", "deva", "\u0966\u096B", "\u0967\u0968\u0969\u096A\u096B\u096C\u096D"},
        {"not a locale", "latn", "05", "1234567"},
    };
    for (const auto& [locale, identifier, five, large] : cases) {
        const auto system = NumberingSystem::ofLocale(locale);
        EXPECT_EQ(system.identifier(), identifier) << locale;
        EXPECT_EQ(system.isLatin(), identifier == "latn") << locale;
        EXPECT_EQ(system.integer(5, 2), five) << locale;
        EXPECT_EQ(system.integer(1234567), large) << locale;
    }
    // The second argument is only a minimum, so 0 still writes the digit.
    EXPECT_EQ(NumberingSystem::ofLocale("en_US").integer(7, 0), "7");
}

TEST(NumberingSystem, FollowsTheUsersSettingForNumbers) {
    // LC_ALL goes before LC_NUMERIC, and LC_NUMERIC before LANG. The fourth row shows it: Arabic
    // in LC_ALL wins over British English in LC_NUMERIC. The C locale and no variables at all give
    // Latin digits.
    const std::pair<std::map<std::string, std::string>, std::string_view> cases[] = {
        {{{"LANG", "ar_EG.UTF-8"}}, "arab"},
        {{{"LANG", "ar_EG.UTF-8"}, {"LC_NUMERIC", "en_GB.UTF-8"}}, "latn"},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_NUMERIC", "ar_EG.UTF-8"}}, "arab"},
        {{{"LC_ALL", "ar_EG.UTF-8"}, {"LC_NUMERIC", "en_GB.UTF-8"}}, "arab"},
        {{{"LANG", "C.UTF-8"}}, "latn"},
        {{}, "latn"},
    };
    for (const auto& [variables, identifier] : cases) {
        // It has a name so that it lasts until the end of the round; a temporary would be gone
        // before the system is asked for.
        const LocaleSetting setting(variables);
        EXPECT_EQ(NumberingSystem::user().identifier(), identifier) << testing::PrintToString(variables);
    }
}

} // namespace
} // namespace lyrewave::test
