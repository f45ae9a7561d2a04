#pragma once

#include "Platform/Files/FileError.h"

#include <set>
#include <string>

namespace lyrewave::test {

/// Cuts the process, and every program that it starts, off from the user's files, buses and display.
/// Each test begins with empty folders and an empty log. The home folder's path holds a space.
class Sandbox {
public:
    Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox();

    /// Lasts for all the tests of the process.
    [[nodiscard]] static const Path& root();
};

/// A folder for the test's own files.
[[nodiscard]] Path scratchFolder();

/// A path below the build folder, such as "bin/some-program".
[[nodiscard]] Path built(const Path& relative);

/// Makes the file, and the folders above it.
void writeFile(const Path& path, std::string_view content);
[[nodiscard]] std::string readFile(const Path& path);

/// Every file, link and folder below the folder, by its path relative to it; a folder's ends with "/".
[[nodiscard]] std::set<std::string> treeOf(const Path& folder);

} // namespace lyrewave::test
