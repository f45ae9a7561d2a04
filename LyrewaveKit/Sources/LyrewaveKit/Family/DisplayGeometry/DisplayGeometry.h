#pragma once

#include "Platform/Base/Geometry.h"

// Where a widget window sits on a screen, as fractions that survive a change of screen size. Pure
// arithmetic in global coordinates (y upwards, a window's origin at its bottom-left corner). Each
// two-axis function applies its one-axis rule to x and to y.

namespace lyrewave {

/// Along each axis, a window anchored outside a frame keeps this many points inside it, or all of
/// itself when it is shorter.
inline constexpr double widgetDragMinimumVisibleExtent = 50.0;

/// The origin as fractions 0...1 of the free span (frame less window) of the visible frame. A window at
/// least as large as the frame divides by 1.
[[nodiscard]] Point absoluteToNormalized(Point origin, Size windowSize, Rect visibleFrame);

/// The inverse of `absoluteToNormalized`, kept inside the frame; a window larger than the frame lands at
/// its start.
[[nodiscard]] Point normalizedToAbsolute(Point fraction, Size windowSize, Rect visibleFrame);

/// The origin as overflow fractions of the frame: 0...1 inside the free span, beyond that the overhang
/// in window extents.
[[nodiscard]] Point absoluteToFrameAnchored(Point origin, Size windowSize, Rect frame);

/// The inverse of `absoluteToFrameAnchored`, keeping at least `widgetDragMinimumVisibleExtent` points of
/// the window inside the frame.
[[nodiscard]] Point frameAnchoredToAbsolute(Point fraction, Size windowSize, Rect frame);

/// One axis of `absoluteToFrameAnchored`. A window of no extent has no units to measure an overhang in:
/// it is finite all the same, the position's fraction of the span, clamped to 0...1.
[[nodiscard]] double overflowFraction(double position, double size, double start, double length);

/// One axis of `frameAnchoredToAbsolute`.
[[nodiscard]] double overflowPosition(double fraction, double size, double start, double length);

/// `normalizedToAbsolute` under the name the placement code uses.
[[nodiscard]] inline Point clampedOrigin(Point fraction, Size size, Rect in) {
    return normalizedToAbsolute(fraction, size, in);
}

} // namespace lyrewave
