#pragma once

#include "Platform/Base/Bytes.h"

#include <memory>

using EVP_PKEY = struct evp_pkey_st;

namespace lyrewave::test {

/// An Ed25519 key pair made for one test: signing exists only in tests.
class SigningKey {
public:
    SigningKey();

    /// The raw 32 bytes.
    [[nodiscard]] Bytes publicKey() const;
    /// 64 bytes.
    [[nodiscard]] Bytes sign(ByteView message) const;

private:
    std::shared_ptr<EVP_PKEY> key_;
};

} // namespace lyrewave::test
