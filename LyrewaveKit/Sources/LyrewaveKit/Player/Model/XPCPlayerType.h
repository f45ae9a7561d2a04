#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"

namespace lyrewave {

/// A message-port payload, JSON over the Unix socket of docs/protocol.md (XPC is the family's word for its
/// inter-process messages).
/// The player as it travels: the same cases and raw texts as `PlayerType`.
enum class XPCPlayerType { appleMusic, spotify };

constexpr auto casesOf(XPCPlayerType) {
    return namedCases<XPCPlayerType>(
        {{XPCPlayerType::appleMusic, "appleMusic"}, {XPCPlayerType::spotify, "spotify"}});
}

[[nodiscard]] constexpr XPCPlayerType toXPC(PlayerType player) {
    return player == PlayerType::appleMusic ? XPCPlayerType::appleMusic : XPCPlayerType::spotify;
}

} // namespace lyrewave
