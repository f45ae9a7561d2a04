#pragma once

#include "Platform/Files/FileError.h"

#include <array>
#include <string_view>

/// Where an application bundle lies. Pure: nothing here touches a file.
namespace lyrewave::AppLocations {

/// The lower-case extensions that make a folder a package.
inline constexpr std::array<std::string_view, 12> packageExtensions = {
    "app", "xcarchive", "bundle", "framework", "plugin",       "appex",
    "xpc", "pkg",       "mpkg",   "dmg",       "sparsebundle", "photoslibrary"};

/// Whether a folder above the item, after "." and ".." are resolved, is a package. The item's own name
/// does not count.
[[nodiscard]] bool isInsidePackage(const Path& item);

/// Whether the bundle is a copy below /Applications or `home`/Applications, and not inside a package.
/// The folder itself does not count, and case matters.
[[nodiscard]] bool isInApplications(const Path& bundle, const Path& home);

/// Whether a lookup of installed copies may take the bundle: not in a Trash, not below
/// `home`/Library/Developer and not inside a package.
[[nodiscard]] bool isUsable(const Path& bundle, const Path& home);

} // namespace lyrewave::AppLocations
