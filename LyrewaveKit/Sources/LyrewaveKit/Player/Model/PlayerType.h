#pragma once

#include "Platform/Base/Enum.h"

#include <string_view>

namespace lyrewave {

/// The two supported players. The raw text is how a player is stored and coded everywhere.
enum class PlayerType { appleMusic, spotify };

constexpr auto casesOf(PlayerType) {
    return namedCases<PlayerType>({{PlayerType::appleMusic, "appleMusic"}, {PlayerType::spotify, "spotify"}});
}

[[nodiscard]] constexpr std::string_view bundleIdentifier(PlayerType player) {
    return player == PlayerType::appleMusic ? "com.apple.Music" : "com.spotify.client";
}

[[nodiscard]] constexpr std::string_view displayName(PlayerType player) {
    return player == PlayerType::appleMusic ? "Apple Music" : "Spotify";
}

/// The distributed notification whose userInfo describes the player's current track.
[[nodiscard]] constexpr std::string_view notificationName(PlayerType player) {
    return player == PlayerType::appleMusic ? "com.apple.Music.playerInfo"
                                            : "com.spotify.client.PlaybackStateChanged";
}

} // namespace lyrewave
