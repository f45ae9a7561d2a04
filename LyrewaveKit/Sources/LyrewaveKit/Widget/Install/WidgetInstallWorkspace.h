#pragma once

#include "Platform/Files/FileError.h"

namespace lyrewave {

/// The private folder of one install run, which holds its download and its staging folder.
namespace WidgetInstallWorkspace {

/// Makes a new "lyrpak-install-<UUID>" folder, 0700 and only ever freshly created, in the user's
/// temporary folder: a name that exists already, whoever made it, is never used, and another is tried.
/// Throws `FileError` when none can be made.
[[nodiscard]] Path create();

/// Removes the workspace and all it holds, following no link; an error is ignored.
void remove(const Path& workspace) noexcept;

} // namespace WidgetInstallWorkspace

} // namespace lyrewave
