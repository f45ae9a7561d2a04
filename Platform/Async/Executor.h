#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lyrewave {

using Job = std::move_only_function<void()>;

/// A place where work runs.
class Executor {
public:
    virtual ~Executor() = default;

    /// Queues the job; it never runs inside this call. An exception that leaves it is logged. Safe on any
    /// thread.
    virtual void post(Job job) = 0;

    /// Takes the executor for the calling thread while nothing of it runs or waits, so that the thread does
    /// the work of one job itself, as if it ran there, until `leave`. False, changing nothing, when the
    /// executor is busy or cannot be taken: only a serial executor can. Jobs posted meanwhile wait.
    [[nodiscard]] virtual bool tryEnter() { return false; }
    /// Gives back what `tryEnter` took: the jobs posted meanwhile then run as usual.
    virtual void leave() {}
};

using ExecutorPtr = std::shared_ptr<Executor>;

/// Runs jobs in order on the main thread, whenever its event loop drains the `MainQueue`.
[[nodiscard]] const ExecutorPtr& mainExecutor();

/// Runs jobs side by side on background threads, which it starts as needed: a job may block.
[[nodiscard]] const ExecutorPtr& poolExecutor();

/// A new executor that runs its jobs one at a time, in order, on the pool. Jobs that are queued when the
/// last reference goes still run. `label` names it in the log.
[[nodiscard]] ExecutorPtr makeSerialExecutor(std::string label);

/// The main executor as an event loop sees it.
namespace MainQueue {

/// Readable while jobs wait.
[[nodiscard]] int descriptor();

/// Runs the jobs that wait now, and says whether there were any. Jobs that they post wait for the next call,
/// so that they cannot starve the loop.
bool runPending();

/// Runs jobs until none is left.
void drain();

} // namespace MainQueue
} // namespace lyrewave
