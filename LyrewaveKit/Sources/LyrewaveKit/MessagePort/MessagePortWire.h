#pragma once

#include "Platform/Base/Bytes.h"

#include <optional>

/// The frame of every request: the 32-byte connection secret, then the payload to the end.
namespace lyrewave::MessagePortWire {

inline constexpr std::size_t secretSize = 32;

/// The frame, or nothing when the secret is not 32 bytes long.
[[nodiscard]] std::optional<Bytes> seal(const std::optional<Bytes>& payload, ByteView secret);

/// The payload, possibly empty, of a frame that carries the expected secret; nothing otherwise. The secret
/// is compared in constant time, so how long it takes tells nothing of how much of it matched.
[[nodiscard]] std::optional<Bytes> open(const std::optional<Bytes>& frame, ByteView expectedSecret);

} // namespace lyrewave::MessagePortWire
