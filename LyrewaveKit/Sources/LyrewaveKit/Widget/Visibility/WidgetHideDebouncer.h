#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Async/Lifetime.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace lyrewave {

/// Hides widget windows a while after playback stops, and only if it has not come back by then. Lives on
/// the main thread, as do its functions.
class WidgetHideDebouncer {
public:
    using Cancel = std::function<void()>;
    /// Runs the action once after the delay in seconds; the returned function cancels it.
    using Schedule = std::function<Cancel(double delay, std::function<void()> action)>;

    /// Runs the action on the main executor once the delay has passed on the clock, from now.
    [[nodiscard]] static Schedule mainQueueSchedule(Clock& clock = continuousClock());

    WidgetHideDebouncer(double delay, Schedule schedule, std::function<bool()> hasPlayback,
                        std::function<std::map<std::string, bool>()> widgets,
                        std::function<void(const std::set<std::string>&)> orderOut);
    WidgetHideDebouncer(const WidgetHideDebouncer&) = delete;
    WidgetHideDebouncer& operator=(const WidgetHideDebouncer&) = delete;
    /// A hide that is scheduled still runs, and finds nobody: it does nothing.
    ~WidgetHideDebouncer() = default;

    /// A hide `delay` from now; while one is pending, nothing: a second request does not restart the delay.
    void scheduleHide();
    /// Whether a hide was pending, which is then cancelled.
    bool cancelPendingHide();
    [[nodiscard]] bool isPending() const { return static_cast<bool>(cancelPending_); }

private:
    /// Unless something plays by then, orders out every window that is not always visible.
    void fire();

    double delay_;
    Schedule schedule_;
    std::function<bool()> hasPlayback_;
    std::function<std::map<std::string, bool>()> widgets_;
    std::function<void(const std::set<std::string>&)> orderOut_;
    Cancel cancelPending_;
    Lifetime lifetime_;
};

} // namespace lyrewave
