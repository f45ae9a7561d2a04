#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Files/FileError.h"

#include <optional>

/// The connection secret: 32 random bytes, the whole content of "ipc-secret" in the family's shared
/// container. The main app's server makes a new one at each start; every sender reads it anew for each
/// message. The file is readable by its owner alone.
namespace lyrewave::MessagePortSecret {

/// Nothing when the system gives no shared container.
[[nodiscard]] std::optional<Path> fileURL();

/// The secret as a sender reads it: nothing without a container or a file, or for content of any other
/// length than 32 bytes. It reads no more than 33 bytes of the file, however large it is.
[[nodiscard]] std::optional<Bytes> current();

/// A fresh secret that has been stored, or nothing (logged) when none could be made or stored, in which
/// case the file is left as it was.
std::optional<Bytes> regenerate();

/// Replaces the file atomically. The same bytes when written, nothing (logged) otherwise.
std::optional<Bytes> store(const Bytes& secret);

} // namespace lyrewave::MessagePortSecret
