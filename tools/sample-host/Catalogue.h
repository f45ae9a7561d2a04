#pragma once

#include "LyrewaveKit/Player/Model/XPCTrack.h"

#include <string_view>
#include <vector>

namespace lyrewave::sample {

/// The invented tracks that the stand-in plays, each with artwork drawn for it: an ordinary one, one whose
/// title is far too long for the card, one in Japanese, and a live stream without a duration.
[[nodiscard]] std::vector<XPCTrack> catalogue();

/// A track that a careless main app might send, with the position that goes with it.
struct DamagedTrack {
    XPCTrack track;
    double position = 0;
};

/// Undecodable or enormous artwork, a title of 100,000 characters, control characters, absurd durations
/// and positions. Nothing for an unknown name.
[[nodiscard]] std::optional<DamagedTrack> damagedTrack(std::string_view name);

/// The names that `damagedTrack` knows.
[[nodiscard]] std::vector<std::string_view> damagedTrackNames();

} // namespace lyrewave::sample
