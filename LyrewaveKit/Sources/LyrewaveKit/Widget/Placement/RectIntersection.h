#pragma once

#include "Platform/Base/Geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lyrewave {

/// The common part of two rectangles; nothing when they share no area. Edges that only touch, and
/// rectangles of no or of no finite size, share none.
[[nodiscard]] inline std::optional<Rect> intersection(Rect a, Rect b) {
    for (const double value : {a.x, a.y, a.maxX(), a.maxY(), b.x, b.y, b.maxX(), b.maxY()})
        if (std::isnan(value))
            return std::nullopt;
    const double left = std::max(a.x, b.x);
    const double bottom = std::max(a.y, b.y);
    const double right = std::min(a.maxX(), b.maxX());
    const double top = std::min(a.maxY(), b.maxY());
    if (!(right > left) || !(top > bottom) || !(right - left < HUGE_VAL) || !(top - bottom < HUGE_VAL))
        return std::nullopt;
    return Rect{left, bottom, right - left, top - bottom};
}

} // namespace lyrewave
