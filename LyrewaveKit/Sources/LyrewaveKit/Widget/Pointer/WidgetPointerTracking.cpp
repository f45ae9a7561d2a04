/*
 * Maps a screen point to whole page pixels by placing the view on screen, testing the point
 * against it and measuring y down from the view's top edge.
 */
#include "WidgetPointerTracking.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {

namespace WidgetPointerTracking {

std::optional<WidgetPagePoint> pagePoint(Point screenPoint, const Rect& windowFrame, const Rect& viewFrame) {
    const double values[] = {screenPoint.x, screenPoint.y, windowFrame.x,   windowFrame.y,
                             viewFrame.x,   viewFrame.y,   viewFrame.width, viewFrame.height};
    if (!std::ranges::all_of(values, [](double value) { return std::isfinite(value); }))
        return std::nullopt;
    const Rect view{.x = windowFrame.x + viewFrame.x,
                    .y = windowFrame.y + viewFrame.y,
                    .width = viewFrame.width,
                    .height = viewFrame.height};
    if (!(screenPoint.x >= view.x && screenPoint.x < view.maxX() && screenPoint.y >= view.y &&
          screenPoint.y < view.maxY()))
        return std::nullopt;
    // Inside a finite view both are finite and at most its size, so the casts are defined.
    const auto clamped = [](double value, double extent) {
        // The bottom edge passes the test above, yet its distance from the top is the full height:
        // for height 100, floor gives 100 and the clamp 99. A height of 100.5 allows 100, its last
        // partial row.
        return static_cast<std::int64_t>(
            std::clamp(std::floor(value), 0.0, std::max(std::ceil(extent) - 1, 0.0)));
    };
    return WidgetPagePoint{.x = clamped(screenPoint.x - view.x, view.width),
                           .y = clamped(view.maxY() - screenPoint.y, view.height)};
}

} // namespace WidgetPointerTracking

} // namespace lyrewave
