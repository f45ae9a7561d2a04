#pragma once

#include "WidgetHitRegions.h"

#include <optional>

/// Whether a pointer event at a page point reaches the widget's page or what lies below its window.
namespace lyrewave::WidgetPointerRouting {

/// True only in regions mode while the page does not own the pointer, when a button pressed elsewhere is
/// held, no measurement is in force, or the point misses every region. So a drag that the page began
/// keeps reaching it anywhere, and a window between measurements takes no clicks.
[[nodiscard]] bool passesThrough(bool usesRegions, const std::optional<WidgetHitRegions>& regions, double x,
                                 double y, bool pageOwnsPointer, bool externalButtonsHeld);

[[nodiscard]] constexpr bool eitherFlag(bool first, bool second) {
    return first || second;
}

} // namespace lyrewave::WidgetPointerRouting
