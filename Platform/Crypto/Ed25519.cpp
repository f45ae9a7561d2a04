/*
 * Checks an Ed25519 signature over a whole message with OpenSSL, answering false both for a
 * mismatch and for any failure on the way.
 */
#include "Platform/Crypto/Ed25519.h"

#include <memory>

#include <openssl/evp.h>

namespace lyrewave::Ed25519 {
namespace {

constexpr std::size_t keyLength = 32;
constexpr std::size_t signatureLength = 64;

struct KeyRelease {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextRelease {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

bool verify(ByteView signature, ByteView message, ByteView publicKey) {
    if (publicKey.size() != keyLength || signature.size() != signatureLength)
        return false;
    const std::unique_ptr<EVP_PKEY, KeyRelease> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    const std::unique_ptr<EVP_MD_CTX, ContextRelease> context(EVP_MD_CTX_new());
    // The digest type stays null because Ed25519 does its own hashing; naming one makes the
    // initialisation fail.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Compared with 1 because an error can come back negative, which would convert to true.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                            message.size()) == 1;
}

} // namespace lyrewave::Ed25519
