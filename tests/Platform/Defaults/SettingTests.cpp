/*
 * Checks how settings of different stored forms read from and write to a property list dictionary.
 * The dictionary lives in memory, so no domain or file takes part. Reading gives nothing when the
 * entry does not fit the form; writing sets the entry, removes it or leaves it alone, depending on
 * the form and the value.
 */
#include "Platform/Defaults/Setting.h"

#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave::test {
namespace {

using Dictionary = PropertyList::Dictionary;

enum class Speed { slow = 1, fast = 2 };

// The dictionary below stores 3, which is neither of these values, so it reads as nothing.
constexpr auto casesOf(Speed) {
    return std::array{Speed::slow, Speed::fast};
}

TEST(Setting, ReadsOnlyWhatItsFormHolds) {
    const Dictionary content = {
        {"number", "7"},
        {"speed", 3},
        {"texts", PropertyList::Array{"a", 1, "b"}},
        {"table", Dictionary{{"a", "x"}, {"b", 2}}},
        {"json", toBytes("[1,2]")},
    };
    // The text "7" is not parsed as a number, and stored() reports nothing rather than the 5 given
    // for absence.
    EXPECT_EQ((Setting<Stored::Plain<std::int64_t>>{.key = "number", .absent = 5}.stored(content)),
              std::nullopt);
    EXPECT_EQ((Setting<Stored::RawValue<Speed>>{.key = "speed"}.stored(content)), std::nullopt);
    // The list holds an integer between two texts: one form refuses it whole, the other skips the
    // integer. The two table forms differ in the same way.
    EXPECT_EQ((Setting<Stored::Texts>{.key = "texts"}.stored(content)), std::nullopt);
    EXPECT_THAT(*(Setting<Stored::TextElements>{.key = "texts"}.stored(content)),
                testing::ElementsAre("a", "b"));
    EXPECT_EQ((Setting<Stored::TextTable>{.key = "table"}.stored(content)->size()), 1u);
    EXPECT_EQ((Setting<Stored::WholeTextTable>{.key = "table"}.stored(content)), std::nullopt);
    EXPECT_EQ((Setting<Stored::JsonOf<std::vector<double>>>{.key = "json"}.stored(content)),
              (std::vector<double>{1, 2}));
    // The JSON itself is valid, but its elements are numbers, not texts.
    EXPECT_EQ((Setting<Stored::JsonOf<std::vector<std::string>>>{.key = "json"}.stored(content)),
              std::nullopt);
    EXPECT_EQ((Setting<Stored::Maybe<bool>>{.key = "missing"}.stored(content)), std::nullopt);
}

TEST(Setting, RemovesItsKeyOrKeepsItWhenAValueCannotBeWritten) {
    Dictionary content = {{"json", toBytes("[1]")}, {"text", "kept"}};
    const Setting<Stored::JsonOf<std::vector<double>>> list{.key = "json"};
    // JSON has no way to write NaN, so the write reports failure and the old bytes stay.
    EXPECT_FALSE(list.write(content, {NAN}));
    EXPECT_EQ(content.at("json"), PropertyList(toBytes("[1]")));

    // A form whose absence is a value of its own removes the key instead.
    const Setting<Stored::MaybeJsonOf<std::vector<double>>> maybe{.key = "json"};
    EXPECT_TRUE(maybe.write(content, std::vector<double>{NAN}));
    EXPECT_FALSE(content.contains("json"));

    const Setting<Stored::NonEmptyText> text{.key = "text"};
    // Removing the key for an empty text counts as a successful write.
    EXPECT_TRUE(text.write(content, ""));
    EXPECT_FALSE(content.contains("text"));
    const Setting<Stored::WholeTextTable> table{.key = "table"};
    table.write(content, {{"a", "b"}});
    EXPECT_EQ(table.stored(content), (std::map<std::string, std::string>{{"a", "b"}}));
    table.write(content, {});
    EXPECT_FALSE(content.contains("table"));
}

} // namespace
} // namespace lyrewave::test
