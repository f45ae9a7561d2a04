/*
 * Works out window sizes, the page's own minimum and slider ranges from numbers that may be
 * missing or unusable. `WidgetScreenCeiling::size` turns the screens into an upper limit, which a
 * caller can hand to `windowSize` along with the manifest; that treats width and height separately
 * through `side`. Unusable input is skipped or replaced by a default, not reported as an error.
 */
#include "LyrewaveKit/Widget/Geometry/WidgetWindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {
namespace {

bool isUsable(double value) {
    return std::isfinite(value) && value > 0;
}

// Looser than the overload for a plain double: zero and negative numbers pass, since a slider may
// use them. The argument's type picks the overload, so dereferencing an optional switches to the
// stricter test.
bool isUsable(std::optional<double> value) {
    return value && std::isfinite(*value);
}

double clampedSide(std::int64_t side) {
    return static_cast<double>(std::clamp<std::int64_t>(side, 1, 16384));
}

/// One side. `std::clamp` is undefined when its bounds cross, and here the upper one has to win.
double side(std::optional<std::int64_t> minimum, std::optional<std::int64_t> maximum,
            std::optional<double> ceiling, std::optional<double> proposed, double contentMinimum) {
    const double lowest = minimum ? clampedSide(*minimum) : WidgetWindowGeometry::defaultMinimumSize.width;
    double upper = WidgetWindowGeometry::largestSide;
    if (maximum)
        upper = std::min(upper, clampedSide(*maximum));
    if (ceiling && isUsable(*ceiling))
        upper = std::min(upper, *ceiling);
    const double start = proposed && isUsable(*proposed) ? *proposed : lowest;
    // The outer `min` lets the upper bound win: a minimum of 300 with a maximum of 200 gives 200.
    double result = std::min(upper, std::max(lowest, start));
    // An infinite or NaN page minimum is ignored. A finite one can lift the side above the
    // proposal, but not above `upper`.
    if (std::isfinite(contentMinimum))
        result = std::min(upper, std::max(contentMinimum, result));
    return result;
}

} // namespace

namespace WidgetScreenCeiling {

std::optional<Size> size(std::optional<Rect> preferred, const std::vector<Rect>& screens) {
    if (preferred && isUsable(preferred->width) && isUsable(preferred->height))
        return Size{preferred->width, preferred->height};
    std::optional<Rect> all;
    for (const Rect& screen : screens) {
        if (!isUsable(screen.width) || !isUsable(screen.height))
            continue;
        if (!all) {
            all = screen;
            continue;
        }
        const double left = std::min(all->x, screen.x);
        const double bottom = std::min(all->y, screen.y);
        const double right = std::max(all->maxX(), screen.maxX());
        const double top = std::max(all->maxY(), screen.maxY());
        // Screens of 1920x1080 at (0, 0) and 1280x720 at (1920, 0) give 3200x1080. Gaps between
        // screens count as part of the area.
        all = Rect{left, bottom, right - left, top - bottom};
    }
    if (!all)
        return std::nullopt;
    return Size{all->width, all->height};
}

} // namespace WidgetScreenCeiling

namespace WidgetWindowGeometry {

Size windowSize(const WidgetManifest& manifest, std::optional<Size> ceiling, std::optional<Size> proposed,
                Size contentMinimum) {
    // Picks one side of an optional size by member pointer; a missing size stays missing, so
    // `side` can apply its fallback.
    const auto of = [](const auto& size, auto side) {
        return size ? std::optional((*size).*side) : std::nullopt;
    };
    return {side(of(manifest.minSize, &WidgetSize::width), of(manifest.maxSize, &WidgetSize::width),
                 of(ceiling, &Size::width), of(proposed, &Size::width), contentMinimum.width),
            side(of(manifest.minSize, &WidgetSize::height), of(manifest.maxSize, &WidgetSize::height),
                 of(ceiling, &Size::height), of(proposed, &Size::height), contentMinimum.height)};
}

bool isResizable(const WidgetManifest& manifest) {
    return manifest.resizable.value_or(true);
}

std::uint64_t resizableStyleMask(const WidgetManifest& manifest) {
    return isResizable(manifest) ? resizableStyle : 0;
}

} // namespace WidgetWindowGeometry

bool WidgetDocumentMinimum::record(double width, double height) {
    // One bad number rejects the pair and keeps the size recorded before.
    if (!isUsable(width) || !isUsable(height))
        return false;
    size = Size{width, height};
    return true;
}

void WidgetDocumentMinimum::handle(Navigation navigation) {
    if (navigation == Navigation::committed)
        size.reset();
}

WidgetSliderBounds::WidgetSliderBounds(std::optional<double> min, std::optional<double> max,
                                       std::optional<double> givenStep) {
    // Limits that are equal or crossed count as if only the minimum were given: 10 and 5 become
    // 10...110. A maximum of 50 alone gives -50...50.
    if (isUsable(min) && isUsable(max) && *min < *max)
        range = {*min, *max};
    else if (isUsable(min))
        range = {*min, *min + 100};
    else if (isUsable(max))
        range = {*max - 100, *max};
    const double span = range.upper - range.lower;
    const double chosen = isUsable(givenStep) ? *givenStep : defaultStep;
    // A step of zero or less becomes 1. Either way the span caps it: a range of 0...0.5 with the
    // default step gets 0.5.
    step = chosen > 0 ? std::min(chosen, span) : std::min(1.0, span);
}

WidgetSliderBounds::WidgetSliderBounds(const WidgetSettingDefinition& definition)
    : WidgetSliderBounds(definition.min, definition.max, definition.step) {}

} // namespace lyrewave
