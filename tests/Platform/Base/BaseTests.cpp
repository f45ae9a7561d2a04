/*
 * Holds the date and text helpers to their results at the edges of their ranges. Tables pair
 * inputs with expected results, and where a result is optional, `std::nullopt` marks input that
 * must be refused. The text functions work on bytes and treat only ASCII as letters and digits, so
 * bytes from 0x80 up have to pass through case folding unchanged.
 */
#include "Platform/Base/Date.h"
#include "Platform/Base/Text.h"

#include <gmock/gmock.h>

#include <cmath>
#include <initializer_list>
#include <tuple>

namespace lyrewave::test {
namespace {

using enum ISO8601::Precision;

TEST(ISO8601, FormatsEveryDateThatHasAFourDigitYear) {
    EXPECT_EQ(ISO8601::format(Date::distantPast(), seconds), "0001-01-01T00:00:00Z");
    // Times before 1970 round down and not towards zero: -0.25 lies in the last second of 1969.
    EXPECT_EQ(ISO8601::format(Date{-0.25}, seconds), "1969-12-31T23:59:59Z");
    // Milliseconds round to the nearest, so 59.9996 becomes 60.000 and carries into the minute;
    // cutting would give 59.999.
    EXPECT_EQ(ISO8601::format(Date{59.9996}, milliseconds), "1970-01-01T00:01:00.000Z");
    EXPECT_EQ(ISO8601::format(Date{253'402'300'799}, seconds), "9999-12-31T23:59:59Z");
    // The first value is one second past the last that fits four digits. Ordered comparisons with
    // NaN are false, so a range check has to be written so that NaN fails it too.
    for (const double beyond : {253'402'300'800.0, -1e300, double(NAN)})
        EXPECT_EQ(ISO8601::format(Date{beyond}, seconds), std::nullopt) << beyond;
}

TEST(Date, DescribesItselfInUTCToTheSecondOrAsUnknown) {
    // The fraction is dropped and not rounded, so .9 does not reach the next second.
    EXPECT_EQ(describe(Date{1'709'208'000.9}), "2024-02-29 12:00:00 +0000");
    EXPECT_EQ(describe(Date{-0.25}), "1969-12-31 23:59:59 +0000");
    for (const double beyond : {2e15, -2e15, double(NAN), double(INFINITY)})
        EXPECT_EQ(describe(Date{beyond}), "?") << beyond;
}

TEST(ISO8601, ParsesOnlyCompleteAndPossibleDates) {
    // An offset is subtracted to reach UTC: 01:30 at +01:30 is 0, and 00:00 at -0100 is 3600. Its
    // colon may be left out, but the offset itself may not. A fraction is required at millisecond
    // precision and refused at second precision.
    const std::tuple<std::string_view, ISO8601::Precision, std::optional<Date>> cases[] = {
        {"2024-02-29T12:00:00Z", seconds, Date{1'709'208'000}},
        {"1970-01-01T01:30:00+01:30", seconds, Date{0}},
        {"1970-01-01T00:00:00-0100", seconds, Date{3600}},
        {"1970-01-01T00:00:00.500000000000Z", milliseconds, Date{0.5}},
        {"1970-01-01T00:00:00.5Z", seconds, {}},
        {"1970-01-01T00:00:00Z", milliseconds, {}},
        {"1970-01-01T00:00:00", seconds, {}},
        {"1970-01-01T24:00:00Z", seconds, {}},
        {"2023-02-29T00:00:00Z", seconds, {}},
        {"1970-01-01", seconds, {}},
    };
    for (const auto& [text, precision, date] : cases)
        EXPECT_EQ(ISO8601::parse(text, precision), date) << text;
}

TEST(Text, DecodesPercentEscapesOnlyWhenEachIsWhole) {
    // Decoding gives bytes, not necessarily UTF-8, and they may include NUL; that row needs an
    // explicit length because a C string would end at its first byte. In "%%41" the first percent
    // sign lacks two digits, so the text is refused although a whole escape follows.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"caf%C3%A9%2f%2Fx", "caf\xC3\xA9//x"},
        {"%00%ff", std::string("\0\xFF", 2)},
        {"100%", std::nullopt},
        {"%4", std::nullopt},
        {"%4g", std::nullopt},
        {"%%41", std::nullopt},
        {"", ""},
    };
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(Text::percentDecoded(text), decoded) << text;
    EXPECT_EQ(Text::hexDigitValue('7'), 7);
    EXPECT_EQ(Text::hexDigitValue('b'), 11);
    EXPECT_EQ(Text::hexDigitValue('F'), 15);
    EXPECT_EQ(Text::hexDigitValue('g'), -1);
}

TEST(Text, WritesTheShortestPlainDecimalWithAFraction) {
    // The digits are the fewest that read back as the same double, which is why 0.1 + 0.2 needs
    // seventeen. Large and small values are written out without an exponent, whole numbers get
    // ".0", and zero keeps its sign.
    const std::pair<double, std::string_view> cases[] = {
        {0, "0.0"},
        {-0.0, "-0.0"},
        {5, "5.0"},
        {-1, "-1.0"},
        {0.25, "0.25"},
        {100000, "100000.0"},
        {1e16, "10000000000000000.0"},
        {1e-7, "0.0000001"},
        {0.1 + 0.2, "0.30000000000000004"},
        {NAN, "nan"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(Text::shortestDecimalText(number), text) << number;
    // The largest double has 309 digits before the point, and ".0" makes 311.
    EXPECT_EQ(Text::shortestDecimalText(1.7976931348623157e308).size(), 311U);
}

TEST(Text, FindsAndRepairsIllFormedUTF8) {
    EXPECT_TRUE(Text::isValidUTF8("aé€😀"));
    // In turn: a continuation byte alone, an overlong slash, a surrogate, a code point above
    // U+10FFFF and a sequence cut short.
    for (const auto* text : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
        EXPECT_FALSE(Text::isValidUTF8(text));
    // The two bytes of the unfinished sequence become one replacement character together, and the
    // "!" right after them survives.
    EXPECT_EQ(Text::repairedUTF8("é\xE2\x82!\xFF"), "é\uFFFD!\uFFFD");
}

TEST(Text, ClassifiesAndFoldsOnlyASCIIBytes) {
    struct Case {
        char character;
        bool letter, digit;
        char lower;
    };
    // The ASCII neighbours of each range catch a bound that is off by one. The bytes 0xC3 and 0xDF
    // are negative where char is signed, and Latin-1 counts them as letters.
    for (const Case& c : std::initializer_list<Case>{{'a', true, false, 'a'},
                                                     {'z', true, false, 'z'},
                                                     {'A', true, false, 'a'},
                                                     {'Z', true, false, 'z'},
                                                     {'0', false, true, '0'},
                                                     {'9', false, true, '9'},
                                                     {'@', false, false, '@'},
                                                     {'[', false, false, '['},
                                                     {'`', false, false, '`'},
                                                     {'{', false, false, '{'},
                                                     {'/', false, false, '/'},
                                                     {':', false, false, ':'},
                                                     {'\xC3', false, false, '\xC3'},
                                                     {'\xDF', false, false, '\xDF'},
                                                     {'\0', false, false, '\0'}}) {
        EXPECT_EQ(Text::isASCIILetter(c.character), c.letter) << int(c.character);
        EXPECT_EQ(Text::isASCIIDigit(c.character), c.digit) << int(c.character);
        EXPECT_EQ(Text::isASCIIAlphanumeric(c.character), c.letter || c.digit) << int(c.character);
        EXPECT_EQ(Text::asciiLowercase(c.character), c.lower) << int(c.character);
    }
    EXPECT_EQ(Text::asciiLowercased("HTTPS://Ex\xC3\x89.ORG"), "https://ex\xC3\x89.org");
}

TEST(Text, ComparesIgnoringASCIICaseAndReadsSchemes) {
    // The last three pairs differ only in the bit 0x20, as upper and lower case do: 0x89 and 0xA9,
    // "[" and "{", "@" and "`". A comparison that just masked that bit would call them equal.
    for (const auto& [first, second, equal] :
         std::initializer_list<std::tuple<std::string_view, std::string_view, bool>>{
             {"Content-Type", "content-type", true},
             {"", "", true},
             {"abc", "abcd", false},
             {"abcd", "abc", false},
             {"\xC3\x89", "\xC3\xA9", false},
             {"[", "{", false},
             {"@", "`", false}})
        EXPECT_EQ(Text::equalIgnoringASCIICase(first, second), equal) << first << " " << second;
    // A scheme begins with a letter; digits, "+", "-" and "." may only follow it.
    for (const auto& [text, scheme] :
         std::initializer_list<std::pair<std::string_view, bool>>{{"https", true},
                                                                  {"X-Lyrewave+v1.2", true},
                                                                  {"a", true},
                                                                  {"", false},
                                                                  {"1http", false},
                                                                  {"+a", false},
                                                                  {"ht tp", false},
                                                                  {"ht_tp", false},
                                                                  {"h\xC3\xA9", false}})
        EXPECT_EQ(Text::isURIScheme(text), scheme) << text;
}

} // namespace
} // namespace lyrewave::test
