#pragma once

#include "Platform/Base/Bytes.h"

/// Ed25519 signatures (RFC 8032).
namespace lyrewave::Ed25519 {

/// Whether `signature` is a valid signature of `message` under the raw 32-byte `publicKey`. False for a
/// key or a signature of another length (32 and 64 bytes), a non-canonical S and a key that is no curve
/// point; never throws. As RFC 8032 allows, a key of small order is accepted: whoever chose it can make
/// signatures that verify for any message, which gains nobody but that key's holder.
[[nodiscard]] bool verify(ByteView signature, ByteView message, ByteView publicKey);

} // namespace lyrewave::Ed25519
