#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Base/Date.h"

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include <sys/types.h>

/// Lets only one copy of the add-on draw cards: older copies get time to exit, are then asked to
/// terminate, and this copy goes on only when none is left. The newest copy wins; a copy never waits for
/// a newer one.
namespace lyrewave::InstanceHandover {

/// How long older copies get to exit by themselves.
inline constexpr Duration exitTimeout = 10s;
/// The time between two looks at the running copies.
inline constexpr Duration pollInterval = 250ms;
/// How long older copies get once asked to terminate.
inline constexpr Duration terminationGrace = 2s;

struct RunningCopy {
    pid_t pid = 0;
    /// The system may not know it.
    std::optional<Date> launchDate;

    bool operator==(const RunningCopy&) const = default;
};

/// Other copies run, all newer than this one.
struct OldestCopy {
    std::vector<pid_t> newer;
    bool operator==(const OldestCopy&) const = default;
};
/// Older copies ran and all exited by themselves, after the sum of the poll intervals slept.
struct OthersExited {
    Duration waited{};
    bool operator==(const OthersExited&) const = default;
};
/// The copies still running when a wait without termination ended.
struct TimedOut {
    std::vector<pid_t> remaining;
    bool operator==(const TimedOut&) const = default;
};
/// Older copies were asked to terminate, and are gone.
struct Terminated {
    std::vector<pid_t> asked;
    bool operator==(const Terminated&) const = default;
};
/// Older copies still running at the end of the grace time.
struct StillRunningAfterTermination {
    std::vector<pid_t> remaining;
    bool operator==(const StillRunningAfterTermination&) const = default;
};
/// No other copy, or no older one left at the first look.
struct Alone {
    bool operator==(const Alone&) const = default;
};

struct Outcome
    : std::variant<OldestCopy, OthersExited, TimedOut, Terminated, StillRunningAfterTermination, Alone> {
    using variant::variant;

    /// Whether this copy may go on: false while another one still runs.
    [[nodiscard]] bool keepsThisCopy() const;
};

/// Lists the running copies now; the list may include this copy.
using ListCopies = std::function<std::vector<RunningCopy>()>;

/// Whether `a` was launched before `b`. A missing launch date counts as the earliest; between equal dates
/// the smaller process id is the older.
[[nodiscard]] bool isOlder(const RunningCopy& a, const RunningCopy& b);

/// The process ids of the copies older than `me`, in list order, leaving out `me`'s own id.
[[nodiscard]] std::vector<pid_t> olderCopies(const RunningCopy& me, const std::vector<RunningCopy>& copies);

/// The handover: `alone` or `oldestCopy` at once; otherwise up to `timeout` of looks, one per `interval`,
/// then `terminate` with the older copies left, and up to `grace` for them to go.
/// A cancelled wait goes straight to the termination request; a cancelled grace time keeps the copies.
/// `clock` outlives the task.
[[nodiscard]] Task<Outcome> run(RunningCopy me, ListCopies runningCopies,
                                std::function<void(const std::vector<pid_t>&)> terminate, Clock& clock,
                                Duration timeout, Duration interval, Duration grace);

/// Waits, without regard to age and without terminating anything, for every other listed process to go:
/// `alone`, `othersExited` or `timedOut`.
[[nodiscard]] Task<Outcome> waitForOthers(pid_t pid, std::function<std::vector<pid_t>()> runningPIDs,
                                          Clock& clock, Duration timeout, Duration interval);

} // namespace lyrewave::InstanceHandover
