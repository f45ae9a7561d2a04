/*
 * Turns content bounds measured in the page into a screen rectangle and tests the pointer against
 * it. `contains` computes the region afresh through `frame`, so both share one fallback to the
 * whole window.
 */
#include "WidgetHoverRegion.h"

#include <algorithm>
#include <cmath>

namespace lyrewave::WidgetHoverRegion {

Rect frame(const std::optional<Rect>& contentBounds, const Rect& windowFrame) {
    if (!contentBounds || !std::isfinite(contentBounds->x) || !std::isfinite(contentBounds->y) ||
        !std::isfinite(contentBounds->width) || !std::isfinite(contentBounds->height) ||
        !(contentBounds->width > 0) || !(contentBounds->height > 0) || !(windowFrame.width > 0) ||
        !(windowFrame.height > 0))
        return windowFrame;
    // The page counts down from the top and the screen up from the bottom, so the content's lower
    // edge gives `y`. In a window at y 100 with height 200, content at 20 with height 50 lands at
    // 300 - 70 = 230.
    const Rect candidate{.x = windowFrame.x + contentBounds->x,
                         .y = windowFrame.maxY() - contentBounds->maxY(),
                         .width = contentBounds->width,
                         .height = contentBounds->height};
    const double left = std::max(candidate.x, windowFrame.x);
    const double bottom = std::max(candidate.y, windowFrame.y);
    const double right = std::min(candidate.maxX(), windowFrame.maxX());
    const double top = std::min(candidate.maxY(), windowFrame.maxY());
    if (!(right - left > 0) || !(top - bottom > 0))
        return windowFrame;
    return {.x = left, .y = bottom, .width = right - left, .height = top - bottom};
}

bool contains(Point point, const std::optional<Rect>& contentBounds, const Rect& windowFrame) {
    const Rect region = frame(contentBounds, windowFrame);
    return point.x >= region.x && point.x < region.maxX() && point.y >= region.y && point.y < region.maxY();
}

} // namespace lyrewave::WidgetHoverRegion
