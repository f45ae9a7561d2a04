#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "LyrewaveKit/Player/Model/Track.h"
#include "Platform/Async/AsyncStream.h"

#include <optional>

namespace lyrewave {

/// A new stream of the player's own track announcements, unfiltered: each notification yields its track,
/// or none when it describes none. It follows the player from the main thread while the stream lives, and
/// works whether or not the player runs.
[[nodiscard]] AsyncStream<std::optional<Track>> playerTrackChanges(PlayerType player);

} // namespace lyrewave
