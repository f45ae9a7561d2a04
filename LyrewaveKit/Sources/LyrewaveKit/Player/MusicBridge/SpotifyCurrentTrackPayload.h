#pragma once

#include "LyrewaveKit/Player/Model/Track.h"

#include <optional>
#include <string_view>

/// Spotify's current-track record: `title||artist||album||albumArtist||lengthMs||uri`, the URI optional.
namespace lyrewave::SpotifyCurrentTrackPayload {

/// A track; none for fewer than 5 fields, or an empty title or artist unless it is an advertisement.
[[nodiscard]] std::optional<Track> parse(std::string_view reply);

} // namespace lyrewave::SpotifyCurrentTrackPayload
