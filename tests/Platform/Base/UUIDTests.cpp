/*
 * Checks that random UUIDs carry the version and variant digits of version 4, and that parsing
 * takes hexadecimal digits of either case but only in the 8-4-4-4-12 grouping.
 */
#include "Platform/Base/UUID.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

TEST(UUID, IsRandomVersionFourInUpperCase) {
    const std::string text = UUID::random().text();
    EXPECT_THAT(text,
                testing::MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
    EXPECT_NE(UUID::random(), UUID::random());
    EXPECT_EQ(UUID::parse(text)->text(), text);
}

TEST(UUID, ParsesOnlyTheGroupedForm) {
    const auto parsed = UUID::parse("00112233-4455-6677-8899-aabbccddeeff");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->bytes[0], 0x00);
    EXPECT_EQ(parsed->bytes[15], 0xFF);
    EXPECT_EQ(parsed->text(), "00112233-4455-6677-8899-AABBCCDDEEFF");

    // The one with a misplaced hyphen and the one in braces have the right 36 characters, so a
    // check of the length alone would let them through.
    for (const std::string_view text :
         {"", "00112233445566778899AABBCCDDEEFF", "00112233-4455-6677-8899-AABBCCDDEEF",
          "00112233-4455-6677-8899-AABBCCDDEEFFF", "0011223-34455-6677-8899-AABBCCDDEEFF",
          "00112233-4455-6677-8899-AABBCCDDEEFG", "{0112233-4455-6677-8899-AABBCCDDEEF}"})
        EXPECT_EQ(UUID::parse(text), std::nullopt) << text;
}

} // namespace
} // namespace lyrewave::test
