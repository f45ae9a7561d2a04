#pragma once

#include <array>

namespace lyrewave {

/// Why a helper terminated.
enum class HelperTermination { selfQuit, sessionEnding, user };

constexpr auto casesOf(HelperTermination) {
    return std::array{HelperTermination::selfQuit, HelperTermination::sessionEnding, HelperTermination::user};
}

/// A helper that quit by itself did so whatever else happened; then the end of the session; else the user.
[[nodiscard]] constexpr HelperTermination classifyHelperTermination(bool selfQuit, bool sessionEnding) {
    if (selfQuit)
        return HelperTermination::selfQuit;
    return sessionEnding ? HelperTermination::sessionEnding : HelperTermination::user;
}

} // namespace lyrewave
