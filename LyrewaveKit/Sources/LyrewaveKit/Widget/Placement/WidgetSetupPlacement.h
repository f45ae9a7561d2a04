#pragma once

#include "LyrewaveKit/Widget/Placement/PlacementScreen.h"
#include "Platform/Base/Date.h"
#include "Platform/Base/Enum.h"

#include <optional>
#include <string>

namespace lyrewave {

/// What a record's `x` and `y` are fractions of.
enum class WidgetPlacementSpace {
    /// Of the free span of the screen's visible frame, placed with the clamped origin.
    visibleFrame,
    /// Overflow fractions of the screen's full frame: beyond 0...1 a window hangs over an edge, by that
    /// many of its own widths or heights.
    screenFrame,
};

constexpr auto casesOf(WidgetPlacementSpace) {
    using enum WidgetPlacementSpace;
    return namedCases<WidgetPlacementSpace>({{visibleFrame, "visibleFrame"}, {screenFrame, "screenFrame"}});
}

/// One saved position of one widget on one set of displays. Its dates code as the coder's date form.
struct WidgetSetupPlacement {
    std::string displayId;
    double x = 0;
    double y = 0;
    Date recordedAt;
    std::optional<Date> lastUsedAt;
    /// Absent in legacy records, which read as `visibleFrame`.
    std::optional<WidgetPlacementSpace> space;
    /// True when the user put the window there; absent where the system chose.
    std::optional<bool> setByUser;

    /// The record of a window at `origin` on `screen`, in `screenFrame`.
    [[nodiscard]] static WidgetSetupPlacement make(const PlacementScreen& screen, Point origin, Size size,
                                                   Date recordedAt);

    /// Where a window of `size` goes on `screen`.
    [[nodiscard]] Point origin(const PlacementScreen& on, Size size) const;

    /// The later of `recordedAt` and `lastUsedAt`.
    [[nodiscard]] Date lastActivity() const;

    [[nodiscard]] Point point() const { return {x, y}; }

    bool operator==(const WidgetSetupPlacement&) const = default;

    static void codingFields(auto& field, auto& self) {
        field("displayId", self.displayId);
        field("x", self.x);
        field("y", self.y);
        field("recordedAt", self.recordedAt);
        field("lastUsedAt", self.lastUsedAt);
        field("space", self.space);
        field("setByUser", self.setByUser);
    }
};

} // namespace lyrewave
