#pragma once

#include "Platform/Base/Date.h"

#include <optional>
#include <variant>

#include <sys/types.h>

namespace lyrewave {

/// Turns a supervisor's observations of one helper into one verdict per life of the helper: `exited` at
/// most once, perhaps followed by one `confirmedGone`. A watched helper trusts only its own exit watch; an
/// unwatched or unknown one takes its quit notice as the exit, and waits for the termination report to
/// confirm it.
class HelperExitTracker {
public:
    /// How long a launch may take before the tracker cannot tell whether the helper runs.
    static constexpr double launchTimeout = 5.0;

    /// Asked to launch at that time; no process yet.
    struct Launching {
        Date since;
        bool operator==(const Launching&) const = default;
    };
    /// Runs, and an exit watch on its process is in force.
    struct Watching {
        pid_t pid = 0;
        bool operator==(const Watching&) const = default;
    };
    /// Runs, but no exit watch could be set up.
    struct Unwatched {
        pid_t pid = 0;
        bool operator==(const Unwatched&) const = default;
    };
    /// It announced that it quits; a termination report that confirms it is awaited.
    struct ExitNoticed {
        std::optional<pid_t> pid;
        bool operator==(const ExitNoticed&) const = default;
    };
    /// Nothing is known; the first state.
    struct Unknown {
        bool operator==(const Unknown&) const = default;
    };
    /// Gone, for good.
    struct Exited {
        bool operator==(const Exited&) const = default;
    };
    struct State : std::variant<Launching, Watching, Unwatched, ExitNoticed, Unknown, Exited> {
        using variant::variant;
    };

    /// The exit watch of that process fired.
    struct WatchFired {
        pid_t pid = 0;
        bool operator==(const WatchFired&) const = default;
    };
    /// The system reported that process as terminated.
    struct WorkspaceExit {
        pid_t pid = 0;
        bool operator==(const WorkspaceExit&) const = default;
    };
    /// The helper announced that it quits.
    struct QuitNotice {
        bool operator==(const QuitNotice&) const = default;
    };
    /// Starting the helper failed.
    struct LaunchFailed {
        bool operator==(const LaunchFailed&) const = default;
    };
    struct Signal : std::variant<WatchFired, WorkspaceExit, QuitNotice, LaunchFailed> {
        using variant::variant;
    };

    enum class Outcome {
        /// Nothing changed.
        ignore,
        /// The helper is to be treated as gone from now on.
        exited,
        /// A termination report confirmed an exit that was already reported.
        confirmedGone,
    };

    [[nodiscard]] const State& state() const { return state_; }

    /// Overwrites any state, so that a relaunch reuses the tracker.
    void launchRequested(Date at);
    /// Overwrites any state.
    void helperFound(pid_t pid, bool watched);

    Outcome signal(const Signal& signal);

    /// True while it runs, false once gone, nothing when the tracker cannot tell.
    [[nodiscard]] std::optional<bool> isRunning(Date at) const;

    /// Whether the supervisor should take the helper's process from the list of running programs rather
    /// than wait for the tracker to learn of it.
    [[nodiscard]] bool adoptsFromRunningList(Date at) const;

private:
    State state_ = Unknown{};
};

} // namespace lyrewave
