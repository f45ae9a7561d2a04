#pragma once

#include "Platform/Base/Enum.h"

namespace lyrewave {

/// The user's choice for one widget: follow playback, or stay shown.
enum class WidgetVisibilityPreference { playback, always };

constexpr auto casesOf(WidgetVisibilityPreference) {
    using enum WidgetVisibilityPreference;
    return namedCases<WidgetVisibilityPreference>({{playback, "playback"}, {always, "always"}});
}

} // namespace lyrewave
