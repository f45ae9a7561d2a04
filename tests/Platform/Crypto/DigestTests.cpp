/*
 * Checks SHA-1, SHA-256 and MD5 against fixed pairs of input and result, and the hexadecimal
 * rendering on its own. Each row of the table carries its digest as a function pointer, so one
 * loop hashes the input, renders the bytes and compares the text.
 */
#include "Platform/Crypto/Digest.h"

#include <gmock/gmock.h>

#include <string>

namespace lyrewave::test {
namespace {

TEST(Digest, MatchesThePublishedVectorsInLowerCaseHexadecimal) {
    // The table holds views into this string, so it must outlive the loop. A million bytes fill
    // exactly 15,625 blocks of 64 bytes, which leaves the padding a block of its own.
    const std::string million(1'000'000, 'a');
    const struct {
        Bytes (*digest)(ByteView);
        std::string_view input;
        std::string_view expected;
    } cases[] = {
        {Digest::sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {Digest::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {Digest::sha1, million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {Digest::sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {Digest::sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Digest::sha256, million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {Digest::md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {Digest::md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {Digest::md5, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [digest, input, expected] : cases)
        EXPECT_EQ(Digest::hexadecimal(digest(asBytes(input))), expected) << input.substr(0, 20);
}

TEST(Digest, HexadecimalKeepsLeadingZerosAndEveryByte) {
    // Each byte gives two digits: 0x0f becomes "0f", and the zero bytes at both ends stay.
    EXPECT_EQ(Digest::hexadecimal(Bytes{0x00, 0x0f, 0xa0, 0xff, 0x00}), "000fa0ff00");
    EXPECT_EQ(Digest::hexadecimal({}), "");
}

} // namespace
} // namespace lyrewave::test
