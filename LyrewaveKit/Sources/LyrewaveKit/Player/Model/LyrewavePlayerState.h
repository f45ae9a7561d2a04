#pragma once

#include "LyrewaveKit/Player/Model/XPCPlayerCapabilities.h"
#include "LyrewaveKit/Player/Model/XPCPlayerState.h"
#include "LyrewaveKit/Player/Model/XPCPlayerType.h"
#include "LyrewaveKit/Player/Model/XPCRepeatMode.h"
#include "LyrewaveKit/Player/Model/XPCTrack.h"

namespace lyrewave {

/// The main app's player state, as its helpers receive it. Decoding is all or nothing.
struct LyrewavePlayerState {
    /// Absent while no track plays.
    std::optional<XPCTrack> track;
    XPCPlayerState playerState = XPCPlayerState::stopped;
    /// Absent while there is no current player.
    std::optional<XPCPlayerType> playerType;
    XPCPlayerCapabilities capabilities;
    std::int64_t volume = 50;
    bool isMuted = false;
    bool shuffleEnabled = false;
    std::optional<XPCRepeatMode> repeatMode;
    std::optional<std::int64_t> rating;
    /// The player's own flag, coded apart from the track's.
    std::optional<bool> isLoved;
    std::optional<bool> isDisliked;
    /// Seconds from the start of the track, at `timestamp`: a reader that shows a running position
    /// advances it from there.
    double playerPosition = 0;
    Date timestamp;

    /// The state before any has been received. The same value, time stamp included, all process long.
    [[nodiscard]] static LyrewavePlayerState empty();

    static void codingFields(auto& field, auto& self) {
        field("track", self.track);
        field("playerState", self.playerState);
        field("playerType", self.playerType);
        field("capabilities", self.capabilities);
        field("volume", self.volume);
        field("isMuted", self.isMuted);
        field("shuffleEnabled", self.shuffleEnabled);
        field("repeatMode", self.repeatMode);
        field("rating", self.rating);
        field("isLoved", self.isLoved);
        field("isDisliked", self.isDisliked);
        field("playerPosition", self.playerPosition);
        field("timestamp", self.timestamp);
    }

    bool operator==(const LyrewavePlayerState&) const = default;
};

} // namespace lyrewave
