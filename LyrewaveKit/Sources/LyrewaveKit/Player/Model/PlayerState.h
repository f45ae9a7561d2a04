#pragma once

#include "Platform/Base/Enum.h"

#include <array>
#include <cstdint>

namespace lyrewave {

/// What a player is doing, as its bridge reads it. `fromRawValue` gives nothing outside 0 to 5.
enum class PlayerState : std::int8_t {
    unknown = 0,
    stopped = 1,
    playing = 2,
    paused = 3,
    fastForwarding = 4,
    rewinding = 5,
};

constexpr auto casesOf(PlayerState) {
    using enum PlayerState;
    return std::array{unknown, stopped, playing, paused, fastForwarding, rewinding};
}

} // namespace lyrewave
