/*
 * Checks that property lists survive serializing and parsing unchanged, and that damaged or
 * hostile input ends in a PropertyListError rather than a guess or a crash. XML cases are built as
 * text by wrapping a body in a plist envelope, while binary cases are assembled byte by byte,
 * since they need shapes that no ordinary writer would produce. Both go through
 * PropertyList::parse, and results are compared as whole values. The last test changes the locale
 * of the whole process and sets it back at its end.
 */
#include "Platform/Coding/PropertyList.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace lyrewave::test {
namespace {

using namespace std::string_literals;
using Array = PropertyList::Array;
using Dictionary = PropertyList::Dictionary;

PropertyList parse(std::string_view xml) {
    return PropertyList::parse(asBytes(xml));
}

// The body goes in unescaped and with its full length, so a case can carry broken markup, invalid
// UTF-8 or a NUL.
std::string wrapped(std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + std::string(body) +
           "</plist>";
}

TEST(PropertyList, KeepsEveryKindApartThroughItsXmlForm) {
    const PropertyList value = Dictionary{
        {"flag", true},
        {"count", -5},
        {"large", std::int64_t{1} << 62},
        {"whole", 2.0},
        {"fraction", 0.1},
        {"text", "a<&>é \"quoted\""},
        {"empty", ""},
        {"data", Bytes{0, 1, 0xFF}},
        {"noData", Bytes{}},
        {"date", Date::since2001(-100)},
        {"list", Array{1, "two", Array{}}},
        {"nested", Dictionary{{"inner", Dictionary{}}}},
    };
    const PropertyList back = PropertyList::parse(value.serialize());
    EXPECT_EQ(back, value);
    // These ask for the held type directly, so they don't rest on how equality treats 2.0 against
    // 2, or true against 1.
    EXPECT_NE(back.getIf<Dictionary>()->at("whole").getIf<double>(), nullptr);
    EXPECT_EQ(back.getIf<Dictionary>()->at("whole").getIf<std::int64_t>(), nullptr);
    EXPECT_EQ(back.getIf<Dictionary>()->at("flag").getIf<std::int64_t>(), nullptr);
}

TEST(PropertyList, WritesDatesInWholeSecondsWithinItsRange) {
    // The fraction is above one half, so rounding to the nearest second would give 3'000'000'001
    // and fail; the expected value has it cut off.
    const Date late = Date::since1970(3'000'000'000.75);
    EXPECT_EQ(PropertyList::parse(PropertyList(late).serialize()),
              PropertyList(Date::since1970(3'000'000'000)));
    EXPECT_THAT(asText(PropertyList(Date::since1970(0)).serialize()),
                testing::HasSubstr("<date>1970-01-01T00:00:00Z</date>"));
    for (const double beyond : {4'000'000'000.0, -1'200'000'000.0, double(NAN)})
        EXPECT_THROW((void)PropertyList(Date::since1970(beyond)).serialize(), PropertyListError) << beyond;
}

TEST(PropertyList, RefusesDamageRatherThanGuessing) {
    std::string deep;
    for (int level = 0; level < 200; ++level)
        deep += "<array>";
    for (int level = 0; level < 200; ++level)
        deep += "</array>";
    // 0xFF occurs nowhere in UTF-8, and 0xC0 0xAF is an overlong form of a slash. The s suffix
    // matters for the NUL cases: without it the literal would end at the NUL and test only a
    // truncated document.
    const std::string cases[] = {
        "",
        "not a property list",
        wrapped("<dict><key>a</key>"),
        wrapped("<string>\xFF</string>"),
        wrapped("<dict><key>\xC0\xAF</key><true/></dict>"),
        wrapped(deep),
        // The reading library would assert that a text holds no NUL, and so end the program.
        wrapped("<string>a\0b</string>"s),
        wrapped("<dict><key>\0</key><true/></dict>"s),
    };
    for (const std::string& text : cases)
        EXPECT_THROW((void)parse(text), PropertyListError) << text;

    EXPECT_THROW((void)PropertyList("\xFF").serialize(), PropertyListError);
    // The explicit length keeps the NUL and the b after it; from the bare literal the string would
    // be just "a".
    EXPECT_THROW((void)PropertyList(std::string("a\0b", 3)).serialize(), PropertyListError);
}

// Emits the highest byte first: bigEndian(0x0102, 4) gives 0, 0, 1, 2. Bytes of the value above
// the given size are dropped, so it must fit.
Bytes bigEndian(std::uint64_t value, int size) {
    Bytes out;
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    return out;
}

/// The binary form of these objects, the first being the root, with references of four bytes.
Bytes binary(const std::vector<Bytes>& objects) {
    Bytes out = toBytes("bplist00");
    Bytes table;
    for (const Bytes& object : objects) {
        // The offset has to be taken before the object is appended. The first is 8, the length of
        // the header.
        std::ranges::copy(bigEndian(out.size(), 4), std::back_inserter(table));
        out.insert(out.end(), object.begin(), object.end());
    }
    const std::size_t tableOffset = out.size();
    out.insert(out.end(), table.begin(), table.end());
    // The trailer is 32 bytes: six zeros, the width of an offset, the width of a reference, then
    // the object count, the root's index and the table's offset, eight bytes each.
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(4);
    for (const std::uint64_t number :
         {std::uint64_t{objects.size()}, std::uint64_t{0}, std::uint64_t{tableOffset}})
        std::ranges::copy(bigEndian(number, 8), std::back_inserter(out));
    return out;
}

/// `count` arrays, each holding the next one, or, with `twice`, holding it two times over, so that the
/// tree that they describe doubles with every level.
Bytes binaryChain(std::uint32_t count, bool twice = false) {
    std::vector<Bytes> objects;
    // Adding to index rather than subtracting from count avoids unsigned wraparound; a count of 0
    // yields the lone empty array, as 1 does.
    for (std::uint32_t index = 0; index + 1 < count; ++index) {
        // The high half of the marker byte means array, the low half is its number of elements,
        // and the references follow it.
        Bytes array{static_cast<std::uint8_t>(twice ? 0xA2 : 0xA1)};
        for (int copy = 0; copy < (twice ? 2 : 1); ++copy)
            std::ranges::copy(bigEndian(index + 1, 4), std::back_inserter(array));
        objects.push_back(std::move(array));
    }
    objects.push_back({0xA0});
    return binary(objects);
}

TEST(PropertyList, RefusesDamageThatWouldBreakTheLibraryThatReadsIt) {
    // A single element in braces would copy the array rather than hold it.
    const PropertyList empty = Array{};
    const PropertyList pair = Array{empty, empty};
    EXPECT_EQ(PropertyList::parse(binaryChain(3)), PropertyList(Array{PropertyList(Array{empty})}));
    EXPECT_EQ(PropertyList::parse(binaryChain(3, true)), PropertyList(Array{pair, pair}));
    // A dictionary whose key and value are UTF-16 texts.
    const Bytes utf16 = binary({{0xD1, 0, 0, 0, 1, 0, 0, 0, 2}, {0x61, 0, 'k'}, {0x62, 0, 'a', 0, 'b'}});
    // 0xD1 is a dictionary of one pair, followed by the references to its key, object 1, and its
    // value, object 2. The low half of 0x61 and 0x62 counts UTF-16 units, not bytes.
    EXPECT_EQ(PropertyList::parse(utf16), PropertyList(Dictionary{{"k", "ab"}}));

    // Containers side by side, however many, are no nesting.
    std::string siblings;
    for (int index = 0; index < 300; ++index)
        siblings += "<array></array ><dict>\n</dict><array/><dict x=\"/\"/><!-- <array> -->";
    // Each round adds four containers, so 300 rounds make 1200; the tag inside the comment must
    // not count.
    EXPECT_EQ(parse(wrapped("<array>" + siblings + "</array>")).getIf<Array>()->size(), 1200U);

    const auto repeated = [](std::string_view part, int times) {
        std::string text;
        for (int time = 0; time < times; ++time)
            text += part;
        return text;
    };
    constexpr int levels = 1'000'000;
    const std::string deep = repeated("<array>", levels);
    // The doubled chain has only 100 objects, but 2 to the power of 99 paths lead to its last one,
    // so expanding every reference would never finish. The last two cases hide a NUL in a UTF-16
    // value and in a key.
    const Bytes cases[] = {
        toBytes(wrapped(deep + repeated("</array>", levels))),
        // Read in full, or freed when the reader stops at damage or meets the key again.
        toBytes(wrapped(deep)),
        toBytes(wrapped("<dict><key>a</key>" + deep + repeated("</array>", levels) +
                        "<key>a</key><true/></dict>")),
        // Closing tags that the reader takes for no such thing.
        toBytes(wrapped(repeated("<array><!-- </array> -->", levels))),
        toBytes(wrapped(repeated("<array x=\"</array>\">", levels))),
        binaryChain(levels),
        binaryChain(100, true),
        binary({{0xD1, 0, 0, 0, 1, 0, 0, 0, 2}, {0x61, 0, 'k'}, {0x62, 0, 'a', 0, 0}}),
        binary({{0xD1, 0, 0, 0, 1, 0, 0, 0, 2}, {0x61, 0, 0}, {0x09}}),
    };
    // Prints the size on failure, as some of these inputs run to many megabytes.
    for (const Bytes& content : cases)
        EXPECT_THROW((void)PropertyList::parse(content), PropertyListError) << content.size();
}

TEST(PropertyList, ReadsWhatOthersWrite) {
    const PropertyList value =
        parse(wrapped("<dict><key>n</key><integer>-7</integer><key>b</key><false/>"
                      "<key>d</key><data>AAH/</data><key>r</key><real>1.5</real></dict>"));
    EXPECT_EQ(value, PropertyList(Dictionary{{"n", -7}, {"b", false}, {"d", Bytes{0, 1, 0xFF}}, {"r", 1.5}}));
}

TEST(PropertyList, ReadsNumbersAlikeWhateverTheLocale) {
    // A locale with a decimal comma, made here, as a fresh system may have none but C.
    const Path locales = scratchFolder() / "locales";
    std::filesystem::create_directories(locales);
    // The slash in the output path makes localedef write into that folder instead of the system's
    // locale archive.
    ChildProcess make({"localedef", "-i", "de_DE", "-f", "UTF-8", (locales / "de_DE.UTF-8").string()});
    ASSERT_EQ(make.wait(), 0) << make.errors();
    ::setenv("LOCPATH", locales.c_str(), 1);
    // Needs LOCPATH to be set first. Without this check a failed switch would leave the C locale,
    // and the test would pass without proving anything.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);

    // With a decimal comma, a locale-bound reader would stop at the point and take 2.25 for 2. The
    // last number needs eleven significant digits, so a shortened form would lose its half.
    const PropertyList value = Array{2.25, 1e300, -2.5e-7, 1'700'000'000.5};
    EXPECT_EQ(PropertyList::parse(value.serialize()), value);
    EXPECT_EQ(parse(wrapped("<real>0.5</real>")), PropertyList(0.5));
    // The locale belongs to the process, so later tests would otherwise inherit the decimal comma.
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace lyrewave::test
