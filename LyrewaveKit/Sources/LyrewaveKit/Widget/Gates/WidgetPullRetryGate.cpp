#include "LyrewaveKit/Widget/Gates/WidgetPullRetryGate.h"

#include <limits>

namespace lyrewave {

std::optional<double> WidgetPullRetryGate::record(bool success) {
    const std::scoped_lock guard(lock_);
    if (success) {
        consecutiveFailures_ = 0;
        return std::nullopt;
    }
    // Counting on past the largest number would be undefined; from the fourth failure on all are alike.
    if (consecutiveFailures_ < std::numeric_limits<int>::max())
        ++consecutiveFailures_;
    return consecutiveFailures_ <= retriedFailures ? std::optional(retryDelay) : std::nullopt;
}

} // namespace lyrewave
