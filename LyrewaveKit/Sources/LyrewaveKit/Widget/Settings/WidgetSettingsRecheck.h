#pragma once

#include <optional>
#include <vector>

namespace lyrewave {

/// A schedule of settings rechecks at fixed delays, in seconds on the holder's clock. A plain value; what
/// a due check does is the holder's business.
class WidgetSettingsRecheck {
public:
    enum class Due { recheck, lastFollowUp };

    static constexpr double followUpDelays[] = {0.5, 2.0, 5.0};
    static constexpr double recheckDelay = 2.0;

    /// Replaces the schedule with the three follow-ups, the last one marked.
    void start(double now);
    /// Adds a check in `recheckDelay` unless one is due by then.
    void requestRecheck(double now);
    /// Until the first pending check, at least 0; none when nothing is pending.
    [[nodiscard]] std::optional<double> delayUntilNext(double now) const;
    /// Takes every check due by now: `lastFollowUp` when the marked one was among them.
    std::optional<Due> takeDue(double now);

    bool operator==(const WidgetSettingsRecheck&) const = default;

private:
    struct Check {
        double at = 0;
        bool isLastFollowUp = false;
        bool operator==(const Check&) const = default;
    };

    /// Ascending by time.
    std::vector<Check> due_;
};

} // namespace lyrewave
