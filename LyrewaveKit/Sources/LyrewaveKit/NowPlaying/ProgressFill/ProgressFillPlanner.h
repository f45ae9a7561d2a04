#pragma once

#include "Platform/Base/Date.h"

#include <optional>
#include <variant>

namespace lyrewave {

/// One linear fill of a progress bar, from a fill to another over some seconds.
struct ProgressFillAnimation {
    double fromFill = 0;
    double toFill = 0;
    /// Seconds.
    double duration = 0;

    bool operator==(const ProgressFillAnimation&) const = default;
};

/// Where the animation that a bar last started began: the playback position at that moment and the
/// track's duration then, in seconds.
struct ProgressFillAnchor {
    double position = 0;
    Date at;
    double duration = 0;

    bool operator==(const ProgressFillAnchor&) const = default;
};

/// What a bar that follows playback has to do with new player data.
namespace ProgressFillPlans {

/// Show this fill, 0 to 1, without animating.
struct Still {
    double fill = 0;
    bool operator==(const Still&) const = default;
};
struct Animate {
    ProgressFillAnimation animation;
    bool operator==(const Animate&) const = default;
};
struct Hidden {
    bool operator==(const Hidden&) const = default;
};
/// Keep the running animation: it is still right.
struct Unchanged {
    bool operator==(const Unchanged&) const = default;
};

} // namespace ProgressFillPlans

using ProgressFillPlan = std::variant<ProgressFillPlans::Still, ProgressFillPlans::Animate,
                                      ProgressFillPlans::Hidden, ProgressFillPlans::Unchanged>;

/// Plans a playing bar as one animation from the current fill to full over the time left, and leaves a
/// running animation alone while playback stays within `unchangedTolerance` seconds of it. Within
/// `resyncTolerance` a new animation starts from the fill shown, so that the bar does not jump. Pure.
namespace ProgressFillPlanner {

/// The tolerance the main app's views may take to resynchronise a bar.
inline constexpr double defaultResyncTolerance = 3.0;

[[nodiscard]] ProgressFillPlan plan(std::optional<double> duration, bool isPlaying, double position, Date now,
                                    const std::optional<ProgressFillAnchor>& anchor,
                                    std::optional<double> displayedFill, double unchangedTolerance,
                                    double resyncTolerance);

} // namespace ProgressFillPlanner

namespace PopoverScrollSizing {

/// `available` less both heights, at least `minimum`; without an available height (0 or less) no limit,
/// the largest finite double.
[[nodiscard]] double maximumHeight(double available, double subtracted, double alsoSubtracted,
                                   double minimum);

} // namespace PopoverScrollSizing
} // namespace lyrewave
