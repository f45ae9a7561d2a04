#pragma once

#include "Platform/Base/Bytes.h"

#include <cstddef>

namespace lyrewave {

/// Bytes from the kernel's secure generator. Throws `std::system_error`.
[[nodiscard]] Bytes secureRandomBytes(std::size_t count);

} // namespace lyrewave
