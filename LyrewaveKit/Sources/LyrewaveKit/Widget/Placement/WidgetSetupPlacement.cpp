/*
 * Converts between a window's absolute corner and the fractions that a saved record holds. New
 * records are written against the screen's full frame, while reading follows the record's own
 * space, so records of both kinds can be placed.
 */
#include "LyrewaveKit/Widget/Placement/WidgetSetupPlacement.h"

#include "LyrewaveKit/Family/DisplayGeometry/DisplayGeometry.h"

namespace lyrewave {

WidgetSetupPlacement WidgetSetupPlacement::make(const PlacementScreen& screen, Point origin, Size size,
                                                Date recordedAt) {
    const Point fraction = absoluteToFrameAnchored(origin, size, screen.frame);
    return {.displayId = screen.id,
            .x = fraction.x,
            .y = fraction.y,
            .recordedAt = recordedAt,
            .space = WidgetPlacementSpace::screenFrame};
}

Point WidgetSetupPlacement::origin(const PlacementScreen& on, Size size) const {
    if (space == WidgetPlacementSpace::screenFrame)
        return frameAnchoredToAbsolute(point(), size, on.frame);
    // A record without a space also comes here, since an empty optional never equals
    // `screenFrame`.
    return clampedOrigin(point(), size, on.visibleFrame);
}

Date WidgetSetupPlacement::lastActivity() const {
    return lastUsedAt && *lastUsedAt > recordedAt ? *lastUsedAt : recordedAt;
}

} // namespace lyrewave
