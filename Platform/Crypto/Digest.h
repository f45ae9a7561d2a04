#pragma once

#include "Platform/Base/Bytes.h"

#include <string>

/// Message digests of whole byte strings. None of them fails.
namespace lyrewave::Digest {

/// SHA-1 (FIPS 180-4), 20 bytes. Only for names and checks that no attacker chooses.
[[nodiscard]] Bytes sha1(ByteView data);

/// SHA-256 (FIPS 180-4), 32 bytes.
[[nodiscard]] Bytes sha256(ByteView data);

/// MD5 (RFC 1321), 16 bytes. Only where a peer's protocol asks for it.
[[nodiscard]] Bytes md5(ByteView data);

/// Two lower-case hexadecimal digits per byte, in order, with nothing between them.
[[nodiscard]] std::string hexadecimal(ByteView bytes);

} // namespace lyrewave::Digest
