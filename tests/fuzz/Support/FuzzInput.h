#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Files/FileError.h"

#include <cstddef>
#include <string_view>
#include <vector>

/// What the fuzzers share: a home of the process's own, so that no reader meets the user's files, and
/// inputs that hold several files or values. A fuzzer that links this also gets an `fsync` that flushes
/// nothing, so that writing files costs it no waiting for the disk.
namespace lyrewave::FuzzInput {

/// Points `HOME`, the XDG folders (the search paths too) and `TMPDIR` at a new folder below `$TMPDIR`, or
/// /tmp, sends the log to /dev/null and fixes the time zone; the first call does it, for the whole
/// process. Gives that folder.
const Path& privateHome();

/// A folder below the private home, emptied: what an earlier input left there is gone.
Path emptyFolder(std::string_view name);

/// The input cut at its first `count - 1` NUL bytes into exactly `count` parts, those that it lacks empty;
/// the last part keeps any further NUL bytes. Text files hold no NUL, so seeds stay readable.
[[nodiscard]] std::vector<ByteView> parts(ByteView input, std::size_t count);

/// Writes the file, making its folders.
void write(const Path& file, ByteView bytes);

/// Stops the process where a property that must hold does not, so that the fuzzer keeps the input.
void check(bool condition);

} // namespace lyrewave::FuzzInput
