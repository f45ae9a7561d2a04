#pragma once

#include "Platform/Files/FileError.h"

#include <functional>
#include <optional>
#include <string>

namespace lyrewave {

/// The file operations that the removal and the launch decision share.
struct FileManagerClient {
    /// Deletes the item, recursively, without following a symbolic link. Throws `FileError`, with
    /// `ENOENT` when nothing is there.
    std::function<void(const Path&)> removeItem;
    /// Whether anything, a dangling symbolic link included, is at the path.
    std::function<bool(const Path&)> fileExists;
    /// "<file system>:<file number>:<creation time>", the creation time in seconds since 2001 as the
    /// shortest text that reads back as the same double ("0.0" when the file system keeps none). It
    /// follows symbolic links and survives moves within a file system, but a copy put in its place has
    /// another. Nothing when the item's attributes cannot be read.
    std::function<std::optional<std::string>(const Path&)> identity;

    [[nodiscard]] static FileManagerClient live();
};

} // namespace lyrewave
