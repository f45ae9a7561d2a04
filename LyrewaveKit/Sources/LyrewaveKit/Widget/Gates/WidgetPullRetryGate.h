#pragma once

#include <mutex>
#include <optional>

namespace lyrewave {

/// Spaces the pulls of widget data after failures: 15 s after each of the first three failures in a row,
/// then no retry until a pull succeeds. Safe on any thread.
class WidgetPullRetryGate {
public:
    static constexpr double retryDelay = 15.0;
    static constexpr int retriedFailures = 3;

    /// The seconds to wait before the next retry, or nothing when none is to be made.
    [[nodiscard]] std::optional<double> record(bool success);

private:
    std::mutex lock_;
    int consecutiveFailures_ = 0;
};

} // namespace lyrewave
