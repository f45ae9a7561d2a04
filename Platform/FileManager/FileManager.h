#pragma once

#include "Platform/Files/FileError.h"

#include <string_view>

/// Whole items, files or folders with all they hold, as a person moves them about. Each operation throws
/// `FileError` naming the item and the cause. None replaces an item that stands in its way.
namespace lyrewave::FileManager {

/// Copies the item, keeping the modes of files and folders and copying symbolic links as links. Fails
/// when something is at the destination; a copy that fails halfway leaves what it made.
void copyItem(const Path& source, const Path& destination);

/// Moves the item in one step on one file system.
void moveItem(const Path& from, const Path& to);

/// Deletes the item; fails when there is none.
void removeItem(const Path& item);

/// Removes the extended attribute from the item and all it holds, stopping at the first failure. An
/// item without it, a symbolic link and a file system without extended attributes have none to remove.
void removeAttribute(const Path& item, std::string_view attribute);

} // namespace lyrewave::FileManager
