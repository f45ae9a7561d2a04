#include "Platform/Http/PercentEncoding.h"

#include <gtest/gtest.h>

namespace lyrewave {
namespace {

TEST(PercentEncoding, KeepsOnlyItsSetAndEncodesEveryOtherByte) {
    struct Case {
        std::string_view text;
        std::string_view unreserved;
        std::string_view alphanumerics;
    };
    const Case cases[] = {
        {"a b", "a%20b", "a%20b"},
        {"/&=+?#%", "%2F%26%3D%2B%3F%23%25", "%2F%26%3D%2B%3F%23%25"},
        {"-._~Az09", "-._~Az09", "-._~Az09"},
        {"caf\xC3\xA9", "caf%C3%A9", "caf\xC3\xA9"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "%E6%97%A5%E6%9C%AC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        // A combining mark and an Arabic-Indic digit are kept; a currency sign is not.
        {"e\xCC\x81\xD9\xA3", "e%CC%81%D9%A3", "e\xCC\x81\xD9\xA3"},
        {"\xE2\x82\xAC", "%E2%82%AC", "%E2%82%AC"},
        // Invalid UTF-8, byte by byte: a lone continuation, a cut sequence, an overlong slash.
        {"\x80x\xC3", "%80x%C3", "%80x%C3"},
        {"\xC0\xAF", "%C0%AF", "%C0%AF"},
        {std::string_view("a\0b", 3), "a%00b", "a%00b"},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(percentEncode(item.text, PercentEncodingSet::unreserved), item.unreserved) << item.text;
        EXPECT_EQ(percentEncode(item.text, PercentEncodingSet::alphanumerics), item.alphanumerics)
            << item.text;
    }
}

TEST(PercentEncoding, FormBodyJoinsEncodedPairsInOrder) {
    EXPECT_EQ(formBody({{"method", "track.love"}, {"artist", "AC/DC & Friends"}, {"t=1", "a+b"}}),
              "method=track.love&artist=AC%2FDC%20%26%20Friends&t%3D1=a%2Bb");
    EXPECT_EQ(formBody({}), "");
}

} // namespace
} // namespace lyrewave
