#pragma once

#include "Platform/Base/Bytes.h"

#include <optional>
#include <string>

/// The standard alphabet with padding (RFC 4648).
namespace lyrewave::Base64 {

[[nodiscard]] std::string encode(ByteView bytes);

/// Nothing for white space, any other foreign character, or missing or misplaced padding.
[[nodiscard]] std::optional<Bytes> decode(std::string_view text);

} // namespace lyrewave::Base64
