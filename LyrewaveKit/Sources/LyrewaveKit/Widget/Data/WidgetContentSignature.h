#pragma once

#include "LyrewaveKit/NowPlaying/WidgetTheme/WidgetTheme.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "Platform/Base/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lyrewave {

/// Stands for artwork bytes, so that comparing signatures never compares images. Its hash holds within one
/// run only.
struct ArtworkFingerprint {
    std::int64_t count = 0;
    std::int64_t hash = 0;

    bool operator==(const ArtworkFingerprint&) const = default;
};

/// What a widget shows of a player state, its artwork and its theme, as one comparable value: equal
/// signatures show the same. The position and its timestamp, the volume and mute state, the rating, the
/// disliked flag and the track's other details are left out. Kept in memory only, never stored or sent.
struct WidgetContentSignature {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<double> duration;
    bool isPlaying = false;
    /// The state's own when it has one, else the track's, else false.
    bool isLoved = false;
    bool shuffleEnabled = false;
    /// `off` when the state has none.
    XPCRepeatMode repeatMode = XPCRepeatMode::off;
    XPCPlayerCapabilities capabilities;
    std::optional<XPCPlayerType> playerType;
    WidgetTheme theme;
    std::optional<ArtworkFingerprint> artwork;

    WidgetContentSignature(const LyrewavePlayerState& state, const std::optional<Bytes>& artwork,
                           const WidgetTheme& theme);

    bool operator==(const WidgetContentSignature&) const = default;
};

} // namespace lyrewave
