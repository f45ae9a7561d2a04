#pragma once

#include "LyrewaveKit/LockScreen/LockScreenAddOnConfiguration.h"

/// The configuration that the main app answers a hello with.
namespace lyrewave::LockScreenConfigurationBuilder {

inline constexpr std::string_view minimumAddOnVersion = "1.0.0";

/// An add-on that is to remove itself is never also told to show the player.
[[nodiscard]] inline LockScreenAddOnConfiguration configuration(bool isEnabled, bool removalRequested) {
    return {.isEnabled = isEnabled && !removalRequested,
            .removalRequested = removalRequested,
            .minimumAddOnVersion = std::string(minimumAddOnVersion)};
}

} // namespace lyrewave::LockScreenConfigurationBuilder
