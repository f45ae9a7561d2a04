#pragma once

#include "Platform/Files/FileError.h"

#include <optional>
#include <string_view>
#include <vector>

/// The user's standard folders. Each call reads the environment anew; a variable that is empty or holds
/// a relative path counts as unset.
namespace lyrewave::Folders {

/// `$HOME`, else the user database's entry.
[[nodiscard]] Path home();

/// `$XDG_DATA_HOME`, where applications keep their support files.
[[nodiscard]] Path data();

/// Where shared data is looked for, in order: `data()`, then each absolute folder of `$XDG_DATA_DIRS`, else
/// /usr/local/share and /usr/share.
[[nodiscard]] std::vector<Path> dataSearchPath();

/// `$XDG_CONFIG_HOME`.
[[nodiscard]] Path configuration();

/// `$XDG_RUNTIME_DIR`, which not every session has.
[[nodiscard]] std::optional<Path> runtime();

/// `$TMPDIR`, else /tmp.
[[nodiscard]] Path temporary();

/// The folder that the programs of one group share, made (0700) when missing; nothing when it cannot be.
[[nodiscard]] std::optional<Path> groupContainer(std::string_view groupIdentifier);
/// Where that container is, whether it exists or not; makes nothing.
[[nodiscard]] Path groupContainerPath(std::string_view groupIdentifier);

} // namespace lyrewave::Folders
