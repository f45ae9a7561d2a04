#pragma once

#include "Platform/Files/FileError.h"

#include <string_view>

/// Where the add-on lives. The functions only compose paths.
namespace lyrewave::AddOnInstallLocation {

/// Also the add-on's log subsystem, the name of its preferences domain and of its support folder.
inline constexpr std::string_view bundleIdentifier = "pl.brindlemoss.Lyrewave.LockScreenAddOn";
/// The file name of the add-on's bundle.
inline constexpr std::string_view appName = "Lyrewave Lock Screen.app";

/// `home`/Library/Application Support/<bundle identifier>
[[nodiscard]] Path supportDirectory(const Path& home);

/// The installed bundle, in the support directory.
[[nodiscard]] Path appURL(const Path& home);

} // namespace lyrewave::AddOnInstallLocation
