#pragma once

#include "Platform/Files/FileError.h"

#include <string_view>

/// Where the add-on installs itself, and where the main app looks for it.
namespace lyrewave::LockScreenAddOnInstallLocation {

inline constexpr std::string_view bundleIdentifier = "pl.brindlemoss.Lyrewave.LockScreenAddOn";
inline constexpr std::string_view bundleName = "Lyrewave Lock Screen.app";

/// The home folder of the user database's entry for the real user, whatever `$HOME` says.
[[nodiscard]] Path realHomeDirectory();

/// "Library/Application Support/<bundleIdentifier>/<bundleName>" under the home folder.
[[nodiscard]] Path application(const Path& home);

} // namespace lyrewave::LockScreenAddOnInstallLocation
