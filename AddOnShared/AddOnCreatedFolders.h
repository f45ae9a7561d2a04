#pragma once

#include "Platform/Defaults/Defaults.h"
#include "Platform/Files/FileError.h"

#include <string_view>
#include <vector>

/// The folders that the add-on's programs made on the way to its files, such as the Library folders above
/// its support folder, which the installer makes, or the autostart folder that its login item needs. They
/// are noted in the add-on's preferences, so that its removal takes away those that are empty again, and no
/// folder that was there before.
namespace lyrewave::AddOnCreatedFolders {

/// An array of absolute paths.
inline constexpr std::string_view key = "createdFolders";

/// Adds the folders to those noted; writes nothing when there are none.
void note(Defaults preferences, const std::vector<Path>& folders);

/// The noted folders below the home folder, deepest first; a path that is not absolute and plain is left
/// out, as is one outside the home folder or the home folder itself.
[[nodiscard]] std::vector<Path> noted(const Defaults& preferences);

} // namespace lyrewave::AddOnCreatedFolders
