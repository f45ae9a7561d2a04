/*
 * Computes one-shot message digests through OpenSSL and renders bytes as hexadecimal text; the
 * named digests differ only in the algorithm they hand to one shared helper.
 */
#include "Platform/Crypto/Digest.h"

#include <stdexcept>

#include <openssl/evp.h>

namespace lyrewave::Digest {
namespace {

Bytes digest(ByteView data, const EVP_MD* algorithm) {
    // Sized for the longest digest OpenSSL can write, then cut to the length it reports, 20 for
    // SHA-1.
    Bytes result(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // Fails only when memory runs out.
    if (EVP_Digest(data.data(), data.size(), result.data(), &length, algorithm, nullptr) != 1)
        throw std::bad_alloc();
    result.resize(length);
    return result;
}

} // namespace

Bytes sha1(ByteView data) {
    return digest(data, EVP_sha1());
}

Bytes sha256(ByteView data) {
    return digest(data, EVP_sha256());
}

Bytes md5(ByteView data) {
    return digest(data, EVP_md5());
}

std::string hexadecimal(ByteView bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // High half first: 0x3A gives "3", then "a".
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

} // namespace lyrewave::Digest
