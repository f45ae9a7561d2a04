/*
 * Converts window origins to fractions of a rectangle and back, one axis at a time, by two
 * schemes. The first pair clamps to the free span, so any overhang is lost. The second pair
 * expresses overhang as values below 0 or above 1, so a window partly off the edge returns to its
 * place, as long as enough of it stays visible.
 */
#include "LyrewaveKit/Family/DisplayGeometry/DisplayGeometry.h"

#include <algorithm>

namespace lyrewave {
namespace {

double normalize(double position, double size, double start, double length) {
    // The floor of 1 avoids a division by zero when the window fills the frame. With start 100,
    // length 1000 and size 200, position 500 gives 400 / 800 = 0.5.
    const double span = std::max(length - size, 1.0);
    const double fraction = (position - start) / span;
    return std::max(std::min(fraction, 1.0), 0.0);
}

double denormalize(double fraction, double size, double start, double length) {
    const double free = std::max(length - size, 0.0);
    const double position = start + fraction * free;
    // The outer max has the last word, so a window larger than the frame lands at start.
    return std::max(start, std::min(start + length - size, position));
}

} // namespace

Point absoluteToNormalized(Point origin, Size windowSize, Rect visibleFrame) {
    return {normalize(origin.x, windowSize.width, visibleFrame.x, visibleFrame.width),
            normalize(origin.y, windowSize.height, visibleFrame.y, visibleFrame.height)};
}

Point normalizedToAbsolute(Point fraction, Size windowSize, Rect visibleFrame) {
    return {denormalize(fraction.x, windowSize.width, visibleFrame.x, visibleFrame.width),
            denormalize(fraction.y, windowSize.height, visibleFrame.y, visibleFrame.height)};
}

Point absoluteToFrameAnchored(Point origin, Size windowSize, Rect frame) {
    return {overflowFraction(origin.x, windowSize.width, frame.x, frame.width),
            overflowFraction(origin.y, windowSize.height, frame.y, frame.height)};
}

Point frameAnchoredToAbsolute(Point fraction, Size windowSize, Rect frame) {
    return {overflowPosition(fraction.x, windowSize.width, frame.x, frame.width),
            overflowPosition(fraction.y, windowSize.height, frame.y, frame.height)};
}

double overflowFraction(double position, double size, double start, double length) {
    const double span = length - size;
    const double offset = position - start;
    if (!(size > 0)) {
        // Dividing by the extent would give an infinity, or NaN, which no store can hold.
        if (!(length > 0))
            return 0;
        return std::clamp(offset / length, 0.0, 1.0);
    }
    // Overhang before the start counts in window sizes: 50 points out with size 200 gives -0.25.
    if (offset < 0)
        return offset / size;
    const double free = span >= 0 ? span : 0;
    // With no free span, an offset of 0 gives 0 rather than 0 / 0.
    if (offset <= free)
        return free > 0 ? offset / free : 0;
    // For length 1000 and size 200, offset 900 is 100 past the free span of 800 and gives 1.5; the
    // inverse computes 800 + 0.5 * 200.
    return (offset - free) / size + 1;
}

double overflowPosition(double fraction, double size, double start, double length) {
    const double keep = std::min(size, widgetDragMinimumVisibleExtent);
    const double free = length - size >= 0 ? length - size : 0;
    double position = 0;
    if (fraction < 0)
        position = start + fraction * size;
    else if (fraction <= 1)
        position = start + fraction * free;
    else
        position = start + free + (fraction - 1) * size;
    // With start 0, length 1000 and size 200, these two limits hold the position within
    // -150...950. The lower limit is applied last and wins if they cross in a tiny frame.
    position = std::min(position, start + length - keep);
    return std::max(position, start - size + keep);
}

} // namespace lyrewave
