#pragma once

#include "Platform/Files/FileError.h"

#include <string_view>

/// The add-on's own file facts.
namespace lyrewave::AddOnFiles {

/// Also the name of its preferences domain and of its support folder.
extern const std::string_view bundleIdentifier;

/// The support folder under the current user's home folder.
[[nodiscard]] Path supportDirectory();

} // namespace lyrewave::AddOnFiles
