#include "LyrewaveKit/MessagePort/ServedMessage.h"

#include "Platform/Async/Spawn.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace lyrewave::Serving {
namespace {

/// The waiting port thread as the executor of the task that answers it, so that the answer is made where it
/// is awaited, without a thread in between. While the port thread waits it runs the task's steps; once it
/// has stopped waiting, at the answer or at the time-out, every step left goes to the pool, so that a late
/// answer still runs to its end and its reply is dropped there.
class WaitingThread final : public Executor {
public:
    void post(Job job) override {
        {
            const std::scoped_lock lock(mutex_);
            if (!hasLeft_) {
                jobs_.push_back(std::move(job));
                changed_.notify_one();
                return;
            }
        }
        poolExecutor()->post(std::move(job));
    }

    /// Where the task leaves its reply.
    void finish(std::optional<Bytes> reply) {
        const std::scoped_lock lock(mutex_);
        reply_ = std::move(reply);
        hasEnded_ = true;
        changed_.notify_one();
    }

    /// Runs the task's steps until it has ended, and gives its reply; nothing of it once `deadline` has
    /// passed.
    std::optional<std::optional<Bytes>> runUntilEnded(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (hasEnded_) {
                stopWaiting();
                return std::move(reply_);
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                stopWaiting();
                return std::nullopt;
            }
            if (jobs_.empty()) {
                changed_.wait_until(lock, deadline);
                continue;
            }
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            runGuarded("message port", job);
            job = nullptr;
            lock.lock();
        }
    }

private:
    /// Under the lock.
    void stopWaiting() {
        hasLeft_ = true;
        for (Job& job : jobs_)
            poolExecutor()->post(std::move(job));
        jobs_.clear();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool hasLeft_ = false;
    bool hasEnded_ = false;
    std::optional<Bytes> reply_;
};

} // namespace

std::optional<Bytes> awaitAnswer(const Logger& logger, std::string_view label, Duration timeout,
                                 const std::function<std::optional<Bytes>()>& fallback,
                                 std::function<Task<std::optional<Bytes>>()> operation) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
    const auto waiting = std::make_shared<WaitingThread>();
    spawn(waiting, [waiting, operation = std::move(operation)]() -> Task<> {
        std::optional<Bytes> reply;
        try {
            reply = co_await operation();
        } catch (...) {
            // A callback that breaks its promise never to fail answers nothing.
        }
        waiting->finish(std::move(reply));
    });

    std::optional<std::optional<Bytes>> answer = waiting->runUntilEnded(deadline);
    if (!answer) {
        logger.error("%{public}s handler timed out", label);
        return fallback ? fallback() : std::nullopt;
    }
    return std::move(*answer);
}

void deliverCommand(std::weak_ptr<const void> server, std::function<void()> command) {
    // In the order of arrival, since the main executor keeps the order of its jobs.
    spawn(mainExecutor(), [server = std::move(server), command = std::move(command)] {
        if (!server.expired())
            command();
    });
}

} // namespace lyrewave::Serving
