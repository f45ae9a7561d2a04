#pragma once

#include "Platform/Base/Date.h"

#include <optional>
#include <variant>

namespace lyrewave {

/// Whether to start a helper again after it exited: at once after a stable run, with a doubling delay
/// while it keeps exiting quickly, and never after too many quick exits in a row.
class HelperRelaunchPolicy {
public:
    /// A run at least this long ends a streak of quick exits.
    static constexpr double stableUptime = 30.0;
    /// One more quick exit than this, and the helper is given up.
    static constexpr int maxConsecutiveQuickExits = 5;
    static constexpr double baseDelay = 1.0;
    /// For the supervisor, between two looks while it waits for a helper to exit.
    static constexpr double exitWaitInterval = 1.0;
    static constexpr int maxExitWaits = 5;

    struct Relaunch {
        double after = 0;
        bool operator==(const Relaunch&) const = default;
    };
    struct Ignore {
        bool operator==(const Ignore&) const = default;
    };
    struct GiveUp {
        bool operator==(const GiveUp&) const = default;
    };
    struct Decision : std::variant<Relaunch, Ignore, GiveUp> {
        using variant::variant;
    };

    [[nodiscard]] std::optional<Date> lastLaunchAt() const { return lastLaunchAt_; }
    [[nodiscard]] int consecutiveQuickExits() const { return consecutiveQuickExits_; }

    /// Leaves the streak alone.
    void recordLaunch(Date at);
    /// Forgets the streak and the launch.
    void reset();

    /// With the gate closed the exit is none of the policy's business: `Ignore`, and nothing changes.
    /// Otherwise the exit counts, and the recorded launch is used up.
    Decision helperExited(Date at, bool gateOpen);

    /// Whether the supervisor should wait once more for a running helper to exit.
    [[nodiscard]] static bool shouldWaitForExit(bool gateOpen, bool helperRunning, int waitsSoFar);

private:
    std::optional<Date> lastLaunchAt_;
    int consecutiveQuickExits_ = 0;
};

} // namespace lyrewave
