#pragma once

#include "Platform/Base/Bytes.h"

#include <optional>
#include <string>

/// The standard alphabet with padding (RFC 4648).
namespace lyrewave::Base64 {

[[nodiscard]] std::string encode(ByteView bytes);

/// Nothing for white space, any other foreign character, missing or misplaced padding, or a last
/// character whose bits beyond the data are not zero.
[[nodiscard]] std::optional<Bytes> decode(std::string_view text);

} // namespace lyrewave::Base64
