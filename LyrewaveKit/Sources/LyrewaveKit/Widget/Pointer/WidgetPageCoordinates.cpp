/*
 * Moves the origin to the top left of the bounds, turning y over when the view counts upwards.
 */
#include "WidgetPageCoordinates.h"

namespace lyrewave {

namespace WidgetPageCoordinates {

Point pagePoint(Point point, const Rect& bounds, bool isFlipped) {
    return {.x = point.x - bounds.x, .y = isFlipped ? point.y - bounds.y : bounds.maxY() - point.y};
}

} // namespace WidgetPageCoordinates

} // namespace lyrewave
