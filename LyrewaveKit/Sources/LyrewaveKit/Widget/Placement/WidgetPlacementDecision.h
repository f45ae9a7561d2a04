#pragma once

#include "LyrewaveKit/Widget/Placement/WidgetDisplaySetupPlacement.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lyrewave {

/// Where a widget window goes on the connected displays, and what to record so that the next decision for
/// this set of displays finds it. The caller moves the window and writes the record with `recordMode()`.
struct WidgetPlacementDecision {
    /// The rule that decided.
    enum class Source { setupEntry, migratedLegacy, keptInPlace, lastKnown, centeredOnMain };

    std::string displayId;
    /// The window's bottom-left corner, in global coordinates.
    Point origin;
    Source source = Source::centeredOnMain;
    /// Absent when nothing is to be written.
    std::optional<WidgetSetupPlacement> placementToRecord;
    /// A saved entry for this set is used and its display was not connected before.
    bool returningDisplay = false;

    [[nodiscard]] WidgetPlacementRecordMode recordMode() const;

    bool operator==(const WidgetPlacementDecision&) const = default;
};

constexpr auto casesOf(WidgetPlacementDecision::Source) {
    using enum WidgetPlacementDecision::Source;
    return namedCases<WidgetPlacementDecision::Source>({{setupEntry, "setupEntry"},
                                                        {migratedLegacy, "migratedLegacy"},
                                                        {keptInPlace, "keptInPlace"},
                                                        {lastKnown, "lastKnown"},
                                                        {centeredOnMain, "centeredOnMain"}});
}

namespace WidgetDisplaySetupPlacement {

/// Decides in this order: the entry saved for this set of displays, the legacy position of
/// `legacyScreenId`, the window where it is when it lies well inside a screen, any legacy position, the
/// entry recorded last on a display still connected, the centre of the main screen. Nothing only for no
/// screens. `legacyPositions` are fractions of the visible frames, keyed by the screens' legacy ids.
[[nodiscard]] std::optional<WidgetPlacementDecision>
decide(const DisplaySetupKey& setup, const WidgetPlacementTable& entries,
       const std::map<std::string, Point>& legacyPositions, const std::optional<std::string>& legacyScreenId,
       const std::vector<PlacementScreen>& screens, std::optional<Rect> currentFrame, Size size,
       const std::optional<std::set<std::string>>& previousDisplayIds, Date now);

} // namespace WidgetDisplaySetupPlacement
} // namespace lyrewave
