#pragma once

#include "LyrewaveKit/Player/Model/XPCTrack.h"

#include <optional>
#include <string_view>

namespace lyrewave {

namespace WidgetLoveGuard {

/// Whether a page's request to love a track names the advertisement that is playing: title and artist
/// equal, ignoring case.
[[nodiscard]] bool blocksLove(std::string_view title, std::string_view artist,
                              const std::optional<XPCTrack>& current);

} // namespace WidgetLoveGuard

} // namespace lyrewave
