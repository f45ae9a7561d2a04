#pragma once

#include "Platform/Files/FileError.h"

#include <string_view>

/// The add-on's own file facts.
namespace lyrewave::AddOnFiles {

/// Also the name of its preferences domain and of its support folder.
extern const std::string_view bundleIdentifier;

/// The removal's flags in the add-on's preferences, which the next launch reads: a removal was started and
/// has not finished (a boolean), and the identity of the bundle that it removes (a string).
inline constexpr std::string_view removalPendingKey = "removalPending";
inline constexpr std::string_view removalBundleIdentityKey = "removalBundleIdentity";

/// The support folder under the current user's home folder.
[[nodiscard]] Path supportDirectory();

/// The location with its symbolic links resolved, as the removal and the launch decision both compare a
/// bundle; as given when it cannot be resolved.
[[nodiscard]] Path resolvingLinks(const Path& location);

} // namespace lyrewave::AddOnFiles
