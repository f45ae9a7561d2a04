#pragma once

#include "Platform/Base/Date.h"

#include <string>
#include <string_view>

/// The event that tells a page that a scrobble landed, for widgets that may read Last.fm.
namespace lyrewave::WidgetScrobbleEvent {

inline constexpr std::string_view name = "scrobble";

/// Calls `Lyrewave._emit('scrobble', {at})` with the date in milliseconds since 1970; does nothing, and
/// throws nothing, in a page without the namespace or whose `_emit` is no function.
[[nodiscard]] std::string script(Date at);

} // namespace lyrewave::WidgetScrobbleEvent
