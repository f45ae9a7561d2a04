#pragma once

#include "Platform/Coding/PropertyList.h"
#include "Platform/Files/FileError.h"

#include <string>
#include <vector>

namespace lyrewave::test {

/// Two tagged sound files longer than 30 s, which the player model would otherwise take for seconds.
[[nodiscard]] std::vector<Path> twoSongs();

/// The match rules that this process holds on the session bus, as the bus counts them.
[[nodiscard]] int matchRules();

/// A setting of the main app's own defaults, as the bridges read it.
void setPlayerSetting(const std::string& key, PropertyList value);

} // namespace lyrewave::test
