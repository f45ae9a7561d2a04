#pragma once

#include "LyrewaveKit/Widget/Placement/DisplaySetupKey.h"
#include "LyrewaveKit/Widget/Placement/WidgetSetupPlacement.h"

#include <map>

namespace lyrewave {

/// One widget's saved positions, one per set of displays.
using WidgetPlacementTable = std::map<DisplaySetupKey, WidgetSetupPlacement>;

/// How a record is written into a table.
enum class WidgetPlacementRecordMode {
    /// Always, as set by the user.
    user,
    /// Only where the setup has no entry yet.
    automatic,
    /// Only over a legacy entry, one without a space.
    convertingLegacy,
    /// Unless the user set the entry.
    keepingInPlace,
};

/// The rules of the placement tables: pure functions that take a table and give the new one.
namespace WidgetDisplaySetupPlacement {

inline constexpr std::size_t maximumSetupsPerWidget = 8;
/// The least width and height a window shares with a screen to count as on it.
inline constexpr double minimumOverlap = 50.0;

/// Stores the record under the setup as the mode allows, then prunes. A record whose fractions are not
/// finite is never stored: no store could read it back, nor any other record beside it.
[[nodiscard]] WidgetPlacementTable record(const WidgetSetupPlacement& placement, const DisplaySetupKey& setup,
                                          WidgetPlacementTable in, WidgetPlacementRecordMode mode);

/// Sets the entry's `lastUsedAt` and prunes; a table without an entry for the setup comes back as it is.
[[nodiscard]] WidgetPlacementTable markUsed(const DisplaySetupKey& setup, Date at, WidgetPlacementTable in);

/// Keeps the eight entries used most recently; of equally recent ones, those whose setups sort first.
[[nodiscard]] WidgetPlacementTable pruned(WidgetPlacementTable table);

/// The record of a window that changes size while its top-left corner stays put.
[[nodiscard]] WidgetSetupPlacement resized(const WidgetSetupPlacement& placement, Size from, Size to,
                                           const PlacementScreen& on);
/// As above with the visible-frame rule, in the given rectangle.
[[nodiscard]] WidgetSetupPlacement resized(const WidgetSetupPlacement& placement, Size from, Size to,
                                           Rect in);

} // namespace WidgetDisplaySetupPlacement
} // namespace lyrewave
