#pragma once

#include "LyrewaveKit/LockScreen/LockScreenAddOnLauncher.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnSighting.h"

/// Starts the add-on so that a removal that the main app requested reaches it: a running add-on hears
/// of it at its next hello anyway.
namespace lyrewave::LockScreenAddOnRemovalLaunch {

/// Seconds.
inline constexpr double window = 90;

/// Whether the add-on said hello within the window; one dated in the future counts as seen.
[[nodiscard]] bool isConnected(const std::optional<LockScreenAddOnSighting>& sighting, Date now,
                               double connectedWindow);

/// True when it started the add-on. Never fails: a failed start is logged, and the removal stays
/// pending as the main app left it.
[[nodiscard]] Task<bool> deliver(std::optional<LockScreenAddOnSighting> sighting, Date now, Path home,
                                 LockScreenAddOnLauncher launcher);

} // namespace lyrewave::LockScreenAddOnRemovalLaunch
