/*
 * Runs queued jobs in three ways: in order on the thread that calls `runPending`, side by side on
 * detached threads, or one at a time by draining a queue from a pool job. Each executor guards its
 * queue with its own mutex and runs jobs with that mutex released, so a job may post to the
 * executor it runs on. Jobs run through `runGuarded`, so one that throws does not stop those
 * behind it.
 */
#include "Platform/Async/Executor.h"

#include "Platform/Async/Guarded.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/Base/SystemCall.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <sys/eventfd.h>

namespace lyrewave {
namespace {

Job takeFirst(std::deque<Job>& jobs) {
    Job job = std::move(jobs.front());
    jobs.pop_front();
    return job;
}

class MainExecutor final : public Executor {
public:
    void post(Job job) override {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Only the step from empty to one job writes to the descriptor, and `take` reads it back
        // with the last job, so it is readable just while jobs wait.
        if (jobs_.size() == 1)
            ::eventfd_write(hasJobs_.get(), 1);
    }

    bool runPending() {
        // Counted once up front: with two jobs waiting, one that the first posts is left for the
        // next call. `take` gives null if a nested loop has already run the rest.
        const std::size_t count = pendingCount();
        // One at a time, so that the order holds even when a job runs an event loop of its own.
        for (std::size_t done = 0; done < count; ++done)
            if (Job job = take())
                runGuarded("main", job);
        return count > 0;
    }

    [[nodiscard]] int descriptor() const { return hasJobs_.get(); }

private:
    std::size_t pendingCount() {
        const std::lock_guard lock(mutex_);
        return jobs_.size();
    }

    Job take() {
        const std::lock_guard lock(mutex_);
        if (jobs_.empty())
            return nullptr;
        if (eventfd_t ignored = 0; jobs_.size() == 1)
            ::eventfd_read(hasJobs_.get(), &ignored);
        return takeFirst(jobs_);
    }

    std::mutex mutex_;
    std::deque<Job> jobs_;
    FileDescriptor hasJobs_{checked(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd")};
};

class PoolExecutor final : public Executor {
public:
    void post(Job job) override {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // `idleThreads_` still counts a thread that was notified but has not woken, and its job is
        // still in `jobs_`, so the two compare fairly: with two idle threads, a third waiting job
        // starts a new one. At the maximum, jobs wait for a thread to come free.
        if (jobs_.size() > idleThreads_ && threads_ < maximumThreads) {
            std::thread(&PoolExecutor::work, this).detach();
            ++threads_;
            // Counted as idle before it runs, so that the next `post` does not start another
            // thread for the same job.
            ++idleThreads_;
        }
        hasJobs_.notify_one();
    }

private:
    static constexpr std::size_t maximumThreads = 64;

    // An idle thread stays: retiring it would take a timer, and so a wake-up.
    [[noreturn]] void work() {
        ::pthread_setname_np(::pthread_self(), "pool");
        std::unique_lock lock(mutex_);
        for (;;) {
            hasJobs_.wait(lock, [this] { return !jobs_.empty(); });
            --idleThreads_;
            Job job = takeFirst(jobs_);
            lock.unlock();
            runGuarded("pool", job);
            // Destroys what the job captured while the lock is free; a destructor that posts to
            // the pool would otherwise deadlock.
            job = nullptr;
            lock.lock();
            ++idleThreads_;
        }
    }

    std::mutex mutex_;
    std::condition_variable hasJobs_;
    std::deque<Job> jobs_;
    std::size_t threads_ = 0;
    std::size_t idleThreads_ = 0;
};

class SerialExecutor final : public Executor, public std::enable_shared_from_this<SerialExecutor> {
public:
    explicit SerialExecutor(std::string label) : label_(std::move(label)) {}

    void post(Job job) override {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // The flag lets one drain exist at a time, which keeps the jobs in order. The posted
        // lambda holds the executor until its queue is empty.
        if (!std::exchange(isDraining_, true))
            poolExecutor()->post([self = shared_from_this()] { self->drain(); });
    }

    bool tryEnter() override {
        const std::lock_guard lock(mutex_);
        // Draining whenever a job waits: an executor that does not drain has nothing queued.
        return !std::exchange(isDraining_, true);
    }

    // Call only after `tryEnter` returned true. With jobs waiting, the flag stays set and passes
    // to the new drain.
    void leave() override {
        const std::lock_guard lock(mutex_);
        if (jobs_.empty())
            isDraining_ = false;
        else
            poolExecutor()->post([self = shared_from_this()] { self->drain(); });
    }

private:
    void drain() {
        while (Job job = take())
            runGuarded(label_, job);
    }

    Job take() {
        const std::lock_guard lock(mutex_);
        // Stays true while the last job runs and clears only when the next `take` finds nothing,
        // under the same lock as `post`, so no job is left without a drain.
        isDraining_ = !jobs_.empty();
        return isDraining_ ? takeFirst(jobs_) : nullptr;
    }

    const std::string label_;
    std::mutex mutex_;
    std::deque<Job> jobs_;
    bool isDraining_ = false;
};

MainExecutor& mainQueue() {
    return static_cast<MainExecutor&>(*mainExecutor());
}

} // namespace

// Neither executor is ever destroyed: a program may exit while other threads still post to them.

const ExecutorPtr& mainExecutor() {
    static const auto& executor = *new ExecutorPtr(std::make_shared<MainExecutor>());
    return executor;
}

const ExecutorPtr& poolExecutor() {
    static const auto& executor = *new ExecutorPtr(std::make_shared<PoolExecutor>());
    return executor;
}

ExecutorPtr makeSerialExecutor(std::string label) {
    return std::make_shared<SerialExecutor>(std::move(label));
}

int MainQueue::descriptor() {
    return mainQueue().descriptor();
}

bool MainQueue::runPending() {
    return mainQueue().runPending();
}

void MainQueue::drain() {
    while (runPending()) {
    }
}

} // namespace lyrewave
