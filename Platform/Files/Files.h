#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/Files/FileError.h"

#include <optional>

#include <sys/types.h>

/// Whole-file operations. They throw `FileError` unless they say otherwise.
namespace lyrewave::Files {

/// `open(2)` with close-on-exec.
[[nodiscard]] FileDescriptor open(const Path& path, int flags, mode_t mode = 0666);

/// The content of a regular file. Anything else is refused, as a pipe or a device could block for ever. A
/// file larger than the memory that the process can have fails as a read: "Cannot allocate memory", or
/// "File too large" beyond what a buffer can hold at all.
[[nodiscard]] Bytes read(const Path& path);

/// As `read`, but every failure gives nothing.
[[nodiscard]] std::optional<Bytes> tryRead(const Path& path);

/// Writes all the bytes to an open file; `path` names it in an error.
void writeAll(const FileDescriptor& file, ByteView bytes, const Path& path);

/// Replaces the file in one step: a reader sees the old content or the new, even after a crash. The file
/// has `mode`, less the umask, from its first byte on. Its folder must exist.
void writeAtomically(const Path& path, ByteView bytes, mode_t mode = 0666);

/// Makes the folder and any that are missing above it, each with `mode` less the umask.
void createDirectories(const Path& path, mode_t mode = 0777);

} // namespace lyrewave::Files
