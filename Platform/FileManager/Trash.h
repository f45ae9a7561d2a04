#pragma once

#include "Platform/Files/FileError.h"

/// The desktop's Trash, as every file manager of the freedesktop family reads it: `files/` with the
/// items and `info/<name>.trashinfo` with where each came from and when.
namespace lyrewave::Trash {

/// Moves the item into the Trash of the user's data folder, or, when it lies on another file system, into
/// `.Trash-<uid>` at the top of that one. Returns where it is now. Throws `FileError`.
Path moveToTrash(const Path& item);

} // namespace lyrewave::Trash
