#pragma once

#include "Platform/Base/FileDescriptor.h"

namespace lyrewave {

/// Whether the process at the other end of a connected socket runs as this user.
[[nodiscard]] bool isOwnUser(const FileDescriptor& socket);

} // namespace lyrewave
