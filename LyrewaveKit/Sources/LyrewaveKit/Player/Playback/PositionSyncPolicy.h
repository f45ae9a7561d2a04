#pragma once

#include "Platform/Base/Date.h"

#include <cmath>

/// When a locally advanced position has drifted too far from the one the player reports.
namespace lyrewave::PositionSyncPolicy {

inline constexpr double defaultThreshold = 0.75;

/// The anchor moves at normal speed from `anchorAt`. Only a playing track with a timeline advances; a
/// poll from before the anchor, or an unreadable time, always resyncs.
[[nodiscard]] inline bool shouldResync(double anchorPosition, Date anchorAt, double polledPosition, Date now,
                                       bool isPlaying, bool hasTimeline,
                                       double threshold = defaultThreshold) {
    if (!isPlaying || !hasTimeline)
        return false;
    const double elapsed = now - anchorAt;
    if (std::isnan(elapsed) || elapsed < 0)
        return true;
    return std::abs(polledPosition - (anchorPosition + elapsed)) > threshold;
}

} // namespace lyrewave::PositionSyncPolicy
