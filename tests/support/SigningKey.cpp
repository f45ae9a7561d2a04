/*
 * Makes a new Ed25519 key pair with OpenSSL for each object constructed and signs with it,
 * throwing when a step fails.
 */
#include "tests/support/SigningKey.h"

#include <stdexcept>

#include <openssl/evp.h>

namespace lyrewave::test {

// The shared pointer frees the key with its last owner, so copies of a `SigningKey` sign with the
// same pair.
SigningKey::SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {
    if (!key_)
        throw std::runtime_error("couldn't make an Ed25519 key");
}

Bytes SigningKey::publicKey() const {
    Bytes key(32);
    std::size_t length = key.size();
    if (EVP_PKEY_get_raw_public_key(key_.get(), key.data(), &length) != 1)
        throw std::runtime_error("couldn't read an Ed25519 public key");
    return key;
}

Bytes SigningKey::sign(ByteView message) const {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Bytes signature(64);
    std::size_t length = signature.size();
    // No digest is named because Ed25519 does its own hashing, and it signs the whole message in
    // one call.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size()) != 1)
        throw std::runtime_error("couldn't sign");
    return signature;
}

} // namespace lyrewave::test
