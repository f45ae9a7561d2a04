/*
 * Maps a player type to a fixed set of feature flags. The flags default to false, so a player has
 * only what its constant turns on.
 */
#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"

namespace lyrewave {

/// What the current player supports.
struct PlayerCapabilities {
    bool canLove = false;
    bool canDislike = false;
    bool canRate = false;
    bool canAddToLibrary = false;
    bool hasThreeStateRepeat = false;

    static const PlayerCapabilities appleMusic;
    static const PlayerCapabilities spotify;

    [[nodiscard]] static constexpr PlayerCapabilities capabilities(PlayerType player);

    bool operator==(const PlayerCapabilities&) const = default;
};

// Filled by position, so the order of the fields matters. The constants are defined here because
// the type is incomplete inside its own body.
inline constexpr PlayerCapabilities PlayerCapabilities::appleMusic{true, true, true, true, true};
inline constexpr PlayerCapabilities PlayerCapabilities::spotify{};

// Anything but appleMusic gets the Spotify set.
constexpr PlayerCapabilities PlayerCapabilities::capabilities(PlayerType player) {
    return player == PlayerType::appleMusic ? appleMusic : spotify;
}

} // namespace lyrewave
