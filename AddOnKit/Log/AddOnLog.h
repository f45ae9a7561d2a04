#pragma once

#include "AddOnShared/AddOnInstallLocation.h"
#include "Platform/Log/Logger.h"

#include <string_view>

/// The add-on's loggers. Every line of the add-on goes under its bundle identifier, with one of the
/// categories "app", "player", "presenter", "link", "removal" and "skylight".
namespace lyrewave::AddOnLog {

inline constexpr std::string_view subsystem = AddOnInstallLocation::bundleIdentifier;

/// Keeps a view of `category`: pass a literal.
[[nodiscard]] constexpr Logger logger(std::string_view category) {
    return {subsystem, category};
}

} // namespace lyrewave::AddOnLog
