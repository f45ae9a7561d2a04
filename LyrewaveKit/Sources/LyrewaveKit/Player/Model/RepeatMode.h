#pragma once

#include "Platform/Base/Enum.h"

#include <array>
#include <cstdint>

namespace lyrewave {

/// A player's repeat setting. No case has the raw value 0.
enum class RepeatMode : std::int8_t {
    all = 1,
    one = 2,
    off = 3,
};

constexpr auto casesOf(RepeatMode) {
    return std::array{RepeatMode::all, RepeatMode::one, RepeatMode::off};
}

} // namespace lyrewave
