#pragma once

#include "LyrewaveKit/Widget/Package/WidgetPermission.h"
#include "Platform/Base/Date.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The event that tells a page that a scrobble landed, for widgets that may read Last.fm.
namespace lyrewave::WidgetScrobbleEvent {

inline constexpr std::string_view name = "scrobble";

/// Calls `Lyrewave._emit('scrobble', {at})` with the date in milliseconds since 1970; does nothing, and
/// throws nothing, in a page without the namespace or whose `_emit` is no function.
[[nodiscard]] std::string script(Date at);

/// Only widgets whose manifest grants `lastFm` hear of scrobbles.
[[nodiscard]] bool isPermitted(const std::optional<std::vector<WidgetPermission>>& permissions);

} // namespace lyrewave::WidgetScrobbleEvent
