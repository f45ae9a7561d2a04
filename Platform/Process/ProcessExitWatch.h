#pragma once

#include "Platform/Async/Executor.h"

#include <functional>
#include <memory>
#include <variant>

#include <sys/types.h>

namespace lyrewave {

/// Tells once that a process has ended. It holds the process by a descriptor (a pidfd), so a later process
/// that reuses the id is never taken for it, and it waits in the kernel: nothing polls.
///
/// All watches share one thread, which sleeps until a watched process ends and then posts the callback to
/// the watch's executor.
class ProcessExitWatch {
public:
    using Callback = std::move_only_function<void(pid_t)>;

    /// The process had ended, or was a zombie, before the watch could begin.
    struct AlreadyExited {};
    /// No watch could be set up: the system's error number.
    struct Failed {
        int error = 0;
    };
    using Result = std::variant<ProcessExitWatch, AlreadyExited, Failed>;

    /// Calls `onExit` with the id on `executor`, at most once, when the process ends. A negative or zero id
    /// fails with `EINVAL`.
    [[nodiscard]] static Result watch(pid_t pid, ExecutorPtr executor, Callback onExit);

    ProcessExitWatch(ProcessExitWatch&&) noexcept;
    ProcessExitWatch& operator=(ProcessExitWatch&&) noexcept;
    /// Cancels.
    ~ProcessExitWatch();

    /// After this the callback never runs, unless it is running already, and the descriptor is closed.
    /// Safe on any thread, and more than once.
    void cancel();

    [[nodiscard]] pid_t pid() const { return pid_; }

    class Watched;

private:
    explicit ProcessExitWatch(std::shared_ptr<Watched> watched);

    pid_t pid_;
    std::shared_ptr<Watched> watched_;
};

} // namespace lyrewave
