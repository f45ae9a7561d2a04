#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"

namespace lyrewave {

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
