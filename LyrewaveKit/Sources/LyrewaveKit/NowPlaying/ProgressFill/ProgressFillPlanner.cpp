/*
 * Decides from the latest playback data whether a bar hides, stands still, keeps its animation or
 * starts a new one. Nothing is remembered here: the caller keeps the anchor of the last animation
 * and passes it in.
 */
#include "LyrewaveKit/NowPlaying/ProgressFill/ProgressFillPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lyrewave {

namespace ProgressFillPlanner {

ProgressFillPlan plan(std::optional<double> duration, bool isPlaying, double position, Date now,
                      const std::optional<ProgressFillAnchor>& anchor, std::optional<double> displayedFill,
                      double unchangedTolerance, double resyncTolerance) {
    if (!duration || !(*duration > 0) || !std::isfinite(*duration))
        return ProgressFillPlans::Hidden{};
    // NaN fails the comparison, and so counts as below 0.
    const double clamped = position >= 0 ? std::min(position, *duration) : 0;
    double fill = clamped / *duration;
    if (!isPlaying)
        return ProgressFillPlans::Still{fill};
    // At the end no time is left to animate over.
    if (clamped >= *duration)
        return ProgressFillPlans::Still{1.0};
    const double remaining = *duration - clamped;
    // With an anchor at position 10 taken 5 seconds ago, 15 is expected. Given tolerances of 1 and
    // 3, position 15.5 changes nothing, 17 animates from the fill shown, and 20 from its own fill.
    // So does a clock set back, which makes the elapsed time negative.
    if (anchor && anchor->duration == *duration) {
        const double elapsed = now - anchor->at;
        const double drift = std::abs(clamped - (anchor->position + elapsed));
        if (elapsed >= 0 && drift <= unchangedTolerance)
            return ProgressFillPlans::Unchanged{};
        if (elapsed >= 0 && drift <= resyncTolerance) {
            const double shown = displayedFill.value_or(fill);
            // A displayed fill that is NaN starts from the position's.
            fill = std::isnan(shown) ? fill : std::clamp(shown, 0.0, 1.0);
        }
    }
    return ProgressFillPlans::Animate{{fill, 1.0, remaining}};
}

} // namespace ProgressFillPlanner

namespace PopoverScrollSizing {

double maximumHeight(double available, double subtracted, double alsoSubtracted, double minimum) {
    if (available > 0)
        return std::max(available - subtracted - alsoSubtracted, minimum);
    return std::numeric_limits<double>::max();
}

} // namespace PopoverScrollSizing
} // namespace lyrewave
