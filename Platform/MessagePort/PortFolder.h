#pragma once

#include "Platform/Files/FileError.h"

#include <optional>
#include <string_view>

#include <sys/un.h>

/// Where the ports of this user live: `$XDG_RUNTIME_DIR/lyrewave/`, else `/tmp/lyrewave-<uid>/`.
namespace lyrewave::PortFolder {

/// The folder, made (0700) when missing. Nothing, and a log line, when it is not a folder that this user
/// alone owns and can enter: another user could then put a port in its place.
[[nodiscard]] std::optional<Path> folder();

/// The socket of a port. Nothing when the folder is unusable, or the name is no single file name that fits
/// into a socket address.
[[nodiscard]] std::optional<Path> socketPath(std::string_view name);

/// The address of a socket at a path that `socketPath` gave.
[[nodiscard]] sockaddr_un socketAddress(const Path& path);

} // namespace lyrewave::PortFolder
