#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/Files/FileError.h"

#include <optional>
#include <vector>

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

/// Replaces the file in one step: a reader sees the old content or the new, even after a crash, and once
/// this has returned the new content survives a power cut. The file has `mode`, less the umask, from its
/// first byte on. Its folder must exist and be readable.
///
/// The content goes to a temporary `.<name>.<UUID>.tmp` beside the file, on which the writer holds an
/// `flock` until it has renamed it into place; a writer killed before that leaves its temporary behind,
/// which the next write or `removeStaleTemporaries` of the same file removes.
void writeAtomically(const Path& path, ByteView bytes, mode_t mode = 0666);

/// Removes the temporaries that writers of this one file left when they were killed: only names of the
/// form that `writeAtomically` gives them for this file, and only those on which no writer, in this or
/// another process, holds its lock. Never throws: what cannot be removed stays.
void removeStaleTemporaries(const Path& file);

/// Makes the folder and any that are missing above it, each with `mode` less the umask. Returns the folders
/// that it made, outermost first; one that another process made meanwhile is not among them.
std::vector<Path> createDirectories(const Path& path, mode_t mode = 0777);

} // namespace lyrewave::Files
