/*
 * Measures distances between points and builds film rectangles from platform ones.
 */
#include "LyrewaveKit/Film/Direction/FilmGeometry.h"

#include <cmath>

namespace lyrewave {

double FilmPoint::distance(FilmPoint to) const {
    return std::hypot(x - to.x, y - to.y);
}

FilmRect FilmRect::from(const Rect& rect) {
    FilmRect result{rect.x, rect.y, rect.width, rect.height};
    // The origin moves before the sign flips: x 10 with width -4 becomes x 6, width 4.
    if (result.width < 0) {
        result.x += result.width;
        result.width = -result.width;
    }
    if (result.height < 0) {
        result.y += result.height;
        result.height = -result.height;
    }
    return result;
}

} // namespace lyrewave
