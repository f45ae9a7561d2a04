/*
 * Checks signature verification against fixed vectors, changed copies of them, wrong lengths, and
 * signatures made by keys generated during the run. The vectors are kept as hexadecimal text and
 * decoded before each use. Every refusal starts from a signature that verifies, so only the one
 * change can explain the result.
 */
#include "Platform/Base/Random.h"
#include "Platform/Crypto/Ed25519.h"
#include "tests/support/SigningKey.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

// Reads two digits at a time, so "af82" gives 0xaf and 0x82. Writing the bound as index + 1 keeps
// empty text from wrapping below zero, and the empty message decodes to no bytes. An odd last
// digit is dropped.
Bytes fromHex(std::string_view text) {
    Bytes bytes;
    for (std::size_t index = 0; index + 1 < text.size(); index += 2)
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(text.substr(index, 2)), nullptr, 16)));
    return bytes;
}

// All three fields are hexadecimal: 64 digits for a 32-byte key, 128 for a 64-byte signature.
struct Vector {
    std::string_view publicKey;
    std::string_view message;
    std::string_view signature;
};

/// RFC 8032, section 7.1, tests 1 to 3.
constexpr Vector vectors[] = {
    {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f"
     "0595bbe24655141438e7a100b"},
    {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2ea"
     "eb4302aeeb00d291612bb0c00"},
    {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e"
     "9716ed28dc027beceea1ec40a"},
};

/// S + L, where L is the order of the base point: the same signature to a lax verifier.
Bytes withNonCanonicalS(Bytes signature) {
    // The order is little-endian like S itself, so its last byte, 0x10, is the most significant.
    const Bytes order = fromHex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
    unsigned carry = 0;
    for (std::size_t index = 0; index < 32; ++index) {
        // S fills bytes 32 to 63 and is added byte by byte: 0xff + 0xed is 0x1ec, which stores
        // 0xec and carries 1. For S below L the sum stays below 2^254, so no carry is lost at the
        // end.
        const unsigned sum = signature[32 + index] + order[index] + carry;
        signature[32 + index] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
    }
    return signature;
}

TEST(Ed25519, AcceptsThePublishedVectorsAndNothingChangedInThem) {
    for (const auto& vector : vectors) {
        const Bytes key = fromHex(vector.publicKey);
        const Bytes message = fromHex(vector.message);
        const Bytes signature = fromHex(vector.signature);
        EXPECT_TRUE(Ed25519::verify(signature, message, key)) << vector.message;

        Bytes longer = message;
        longer.push_back(0);
        EXPECT_FALSE(Ed25519::verify(signature, longer, key)) << vector.message;
        // Bits 0 and 255 are the two ends of R, 256 and 511 those of S. Bit 511, for example, is
        // the top bit of byte 63.
        for (const std::size_t bit : {0UZ, 255UZ, 256UZ, 511UZ}) {
            Bytes changed = signature;
            changed[bit / 8] ^= 1 << (bit % 8);
            EXPECT_FALSE(Ed25519::verify(changed, message, key)) << vector.message << " bit " << bit;
        }
        EXPECT_FALSE(Ed25519::verify(withNonCanonicalS(signature), message, key)) << vector.message;
    }
    // Another vector's key.
    EXPECT_FALSE(Ed25519::verify(fromHex(vectors[1].signature), fromHex(vectors[1].message),
                                 fromHex(vectors[2].publicKey)));
}

TEST(Ed25519, RefusesKeysAndSignaturesOfAnotherLength) {
    const Bytes key = fromHex(vectors[2].publicKey);
    const Bytes message = fromHex(vectors[2].message);
    const Bytes signature = fromHex(vectors[2].signature);
    // Growing appends a zero byte and leaves the valid bytes in front, so at 33 or 65 only the
    // length can be the reason to refuse.
    const auto resized = [](Bytes bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    for (const std::size_t size : {0UZ, 31UZ, 33UZ})
        EXPECT_FALSE(Ed25519::verify(signature, message, resized(key, size))) << size;
    for (const std::size_t size : {0UZ, 63UZ, 65UZ})
        EXPECT_FALSE(Ed25519::verify(resized(signature, size), message, key)) << size;
}

TEST(Ed25519, VerifiesSignaturesOfKeysMadeForThisRun) {
    const SigningKey author;
    const SigningKey other;
    // Covers an empty message, a single byte, and one far longer than a hash block.
    for (const std::size_t length : {0UZ, 1UZ, 64UZ, 100'000UZ}) {
        const Bytes message = secureRandomBytes(length);
        const Bytes signature = author.sign(message);
        EXPECT_TRUE(Ed25519::verify(signature, message, author.publicKey())) << length;
        EXPECT_FALSE(Ed25519::verify(signature, message, other.publicKey())) << length;
    }
}

} // namespace
} // namespace lyrewave::test
