#pragma once

#include "LyrewaveKit/Player/Model/RepeatMode.h"

namespace lyrewave {

/// A message-port payload, JSON over the Unix socket of docs/protocol.md (XPC is the family's word for its
/// inter-process messages).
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
