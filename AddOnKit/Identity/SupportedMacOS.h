#pragma once

#include <array>

/// The system versions that the add-on supports: their interfaces are the ones it was written against.
namespace lyrewave::SupportedMacOS {

inline constexpr std::array majorVersions = {26, 27};

[[nodiscard]] constexpr bool supports(int major) {
    for (const int version : majorVersions)
        if (version == major)
            return true;
    return false;
}

} // namespace lyrewave::SupportedMacOS
