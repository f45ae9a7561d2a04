#pragma once

#include <array>

/// The system versions that the add-on supports: their interfaces are the ones it was written against.
/// On Linux the platform always reports the interface level 26.0.0 that it stands for (`systemVersion()`),
/// so checking it against this list compares a constant with a constant: it passes on every system.
namespace lyrewave::SupportedMacOS {

inline constexpr std::array majorVersions = {26, 27};

[[nodiscard]] constexpr bool supports(int major) {
    for (const int version : majorVersions)
        if (version == major)
            return true;
    return false;
}

} // namespace lyrewave::SupportedMacOS
