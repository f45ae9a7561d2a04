#pragma once

#include "Platform/Base/Bytes.h"

#include <optional>
#include <string>

/// The standard alphabet with padding (RFC 4648).
namespace lyrewave::Base64 {

[[nodiscard]] std::string encode(ByteView bytes);

/// The length of the text of `byteCount` bytes.
[[nodiscard]] constexpr std::size_t encodedSize(std::size_t byteCount) {
    return (byteCount + 2) / 3 * 4;
}

/// Writes the text of the bytes, `encodedSize` characters, at `out`.
void encodeInto(ByteView bytes, char* out);

/// Nothing for white space, any other foreign character, missing or misplaced padding, or a last
/// character whose bits beyond the data are not zero.
[[nodiscard]] std::optional<Bytes> decode(std::string_view text);

} // namespace lyrewave::Base64
