#pragma once

#include "WidgetPointerEvent.h"
#include "WidgetPointerTracking.h"

#include <optional>
#include <variant>

namespace lyrewave {

/// Spaces the pointer moves sent to a page at least `minimumInterval` apart, drops repeats, and always
/// delivers the newest point after a burst; a leave is never delayed. Times are seconds on one monotonic
/// clock of the caller's.
struct WidgetPointerCoalescer {
    struct Send {
        WidgetPointerEvent event;
        bool operator==(const Send&) const = default;
    };
    /// A move is held back: call `fire` at this time.
    struct Wait {
        double at = 0;
        bool operator==(const Wait&) const = default;
    };
    struct Nothing {
        bool operator==(const Nothing&) const = default;
    };
    using Decision = std::variant<Send, Wait, Nothing>;

    double minimumInterval = WidgetPointerTracking::minimumInterval;
    std::optional<WidgetPointerEvent> lastSent;
    std::optional<double> lastMoveAt;
    std::optional<WidgetPagePoint> pending;

    explicit WidgetPointerCoalescer(double minimumInterval = WidgetPointerTracking::minimumInterval)
        : minimumInterval(minimumInterval) {}

    [[nodiscard]] Decision offer(const WidgetPointerEvent& event, double now);
    /// The held-back move, when it is still news.
    [[nodiscard]] std::optional<WidgetPointerEvent> fire(double now);
    /// Forgets what was sent and held; the time of the last move stays, so the interval still holds.
    void reset();

    bool operator==(const WidgetPointerCoalescer&) const = default;
};

} // namespace lyrewave
