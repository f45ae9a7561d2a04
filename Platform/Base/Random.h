#pragma once

#include "Platform/Base/Bytes.h"

#include <string>

namespace lyrewave {

/// Bytes from the kernel's secure generator. Throws `std::system_error`.
[[nodiscard]] Bytes secureRandomBytes(std::size_t count);

namespace UUID {

/// Sixteen bytes in the canonical form: upper-case hexadecimal, grouped 8-4-4-4-12.
[[nodiscard]] std::string text(std::span<const std::uint8_t, 16> bytes);

/// A new version-4 UUID in the canonical form.
[[nodiscard]] std::string random();

} // namespace UUID
} // namespace lyrewave
