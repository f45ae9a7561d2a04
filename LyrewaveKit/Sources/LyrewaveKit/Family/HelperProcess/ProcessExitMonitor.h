#pragma once

#include "Platform/Async/Executor.h"
#include "Platform/Process/ProcessExitWatch.h"

#include <cstdint>
#include <functional>
#include <variant>

#include <sys/types.h>

namespace lyrewave {

/// Calls back once when one process exits. It exists only as the result of a watch that could be set up,
/// and the watch lasts as long as it does.
class ProcessExitMonitor {
public:
    struct Watching;
    struct Failed {
        /// The system's error number.
        std::int32_t errno_ = 0;
        bool operator==(const Failed&) const = default;
    };
    /// The process no longer exists; no callback follows.
    struct AlreadyExited {
        bool operator==(const AlreadyExited&) const = default;
    };
    struct WatchResult;

    /// Reports the exit on `queue`, with the process id, at most once. A negative id fails with EINVAL.
    [[nodiscard]] static WatchResult watch(pid_t pid, ExecutorPtr queue, std::function<void(pid_t)> onExit);

    /// The callback does not run afterwards, unless it is running already. Safe on any thread, and again.
    void cancel() { watch_.cancel(); }

private:
    explicit ProcessExitMonitor(ProcessExitWatch watch) : watch_(std::move(watch)) {}

    ProcessExitWatch watch_;
};

/// The watch is in force while the caller holds the monitor.
struct ProcessExitMonitor::Watching {
    ProcessExitMonitor monitor;
};

struct ProcessExitMonitor::WatchResult : std::variant<Watching, Failed, AlreadyExited> {
    using variant::variant;

    [[nodiscard]] bool isAlreadyExited() const { return std::holds_alternative<AlreadyExited>(*this); }
};

} // namespace lyrewave
