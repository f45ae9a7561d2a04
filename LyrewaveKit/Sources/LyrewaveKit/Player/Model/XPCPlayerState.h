#pragma once

#include "LyrewaveKit/Player/Model/PlayerState.h"

namespace lyrewave {

/// A message-port payload, JSON over the Unix socket of docs/protocol.md (XPC is the family's word for its
/// inter-process messages).
/// The player state as it travels. Winding travels as playing, as a reader can only show or advance a
/// position.
enum class XPCPlayerState : std::int8_t {
    unknown = 0,
    stopped = 1,
    playing = 2,
    paused = 3,
};

constexpr auto casesOf(XPCPlayerState) {
    using enum XPCPlayerState;
    return std::array{unknown, stopped, playing, paused};
}

[[nodiscard]] constexpr bool isPlaying(XPCPlayerState state) {
    return state == XPCPlayerState::playing;
}

[[nodiscard]] constexpr XPCPlayerState toXPC(PlayerState state) {
    switch (state) {
    case PlayerState::unknown:
        return XPCPlayerState::unknown;
    case PlayerState::stopped:
        return XPCPlayerState::stopped;
    case PlayerState::paused:
        return XPCPlayerState::paused;
    case PlayerState::playing:
    case PlayerState::fastForwarding:
    case PlayerState::rewinding:
        break;
    }
    return XPCPlayerState::playing;
}

} // namespace lyrewave
