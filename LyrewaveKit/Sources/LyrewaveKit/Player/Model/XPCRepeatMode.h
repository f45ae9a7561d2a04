#pragma once

#include "LyrewaveKit/Player/Model/RepeatMode.h"

namespace lyrewave {

/// The repeat setting as it travels: the same cases and raw values as `RepeatMode`.
enum class XPCRepeatMode : std::int8_t {
    all = 1,
    one = 2,
    off = 3,
};

constexpr auto casesOf(XPCRepeatMode) {
    return std::array{XPCRepeatMode::all, XPCRepeatMode::one, XPCRepeatMode::off};
}

[[nodiscard]] constexpr XPCRepeatMode toXPC(RepeatMode mode) {
    return static_cast<XPCRepeatMode>(rawValue(mode));
}

} // namespace lyrewave
