/*
 * Watches processes through pidfds in one epoll set. `watch` opens the descriptor, rules out a
 * process that has ended already and registers the rest with a shared waiter. The waiter's thread
 * takes each ended process out of its map and posts the callback to that watch's executor. The
 * mutex guards the map and the keys, while an atomic flag in each `Watched` settles whether the
 * callback or a cancellation came first.
 */
#include "Platform/Process/ProcessExitWatch.h"

#include "Platform/Base/FileDescriptor.h"
#include "Platform/Base/SystemCall.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/epoll.h>
#include <sys/syscall.h>

namespace lyrewave {

// One watch, shared by the handle, the waiter's map and, after the exit, the posted closure. The
// descriptor closes when the last of them lets go.
class ProcessExitWatch::Watched {
public:
    Watched(pid_t pid, FileDescriptor descriptor, ExecutorPtr executor, Callback onExit)
        : pid_(pid),
          descriptor_(std::move(descriptor)),
          executor_(std::move(executor)),
          onExit_(std::move(onExit)) {}

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] int descriptor() const { return descriptor_.get(); }

    /// Its entry among the waiter's watches; set once, under the waiter's lock.
    [[nodiscard]] std::uint64_t key() const { return key_; }
    void setKey(std::uint64_t key) { key_ = key; }

    void cancel() { isCancelled_ = true; }

    /// Called once, by the waiting thread.
    void report(std::shared_ptr<Watched> self) {
        executor_->post([self = std::move(self)] {
            // Looked at on the executor, just before the call, so a cancellation that comes after
            // the post still stops the callback. The exchange lets one side alone win.
            if (!self->isCancelled_.exchange(true))
                self->onExit_(self->pid_);
        });
    }

private:
    const pid_t pid_;
    const FileDescriptor descriptor_;
    const ExecutorPtr executor_;
    Callback onExit_;
    std::uint64_t key_ = 0;
    std::atomic<bool> isCancelled_ = false;
};

namespace {

/// One epoll set of every watched descriptor, and the thread that waits on it.
class ExitWaiter {
public:
    static ExitWaiter& shared() {
        // Never destroyed: a program may exit while processes are watched.
        static auto& waiter = *new ExitWaiter;
        return waiter;
    }

    /// False, with `errno` set, when the descriptor could not be added.
    bool add(const std::shared_ptr<ProcessExitWatch::Watched>& watched) {
        // Held until the entry is in the map: a process may end as soon as its descriptor is
        // added, and `take` then waits for the lock instead of finding nothing and losing the
        // exit.
        const std::lock_guard lock(mutex_);
        watched->setKey(nextKey_++);
        // The event carries the key rather than the descriptor, whose number the system may hand
        // out again. Keys count up, so a late event can't be matched to a newer watch.
        epoll_event event{.events = EPOLLIN, .data = {.u64 = watched->key()}};
        if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, watched->descriptor(), &event) < 0)
            return false;
        watched_.emplace(watched->key(), watched);
        std::call_once(threadStarted_, [this] { std::thread(&ExitWaiter::wait, this).detach(); });
        return true;
    }

    /// The descriptor leaves the set before its owner closes it.
    void remove(const ProcessExitWatch::Watched& watched) {
        const std::lock_guard lock(mutex_);
        // Nothing is erased when the waiting thread has taken the entry already; `take` has then
        // removed the descriptor from the set itself.
        if (watched_.erase(watched.key()) > 0)
            ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, watched.descriptor(), nullptr);
    }

private:
    [[noreturn]] void wait() {
        ::pthread_setname_np(::pthread_self(), "process exits");
        for (;;) {
            epoll_event events[16];
            // Waits without a time limit. An interrupted wait returns -1, which skips the loop
            // below and waits again; ended processes beyond the 16 that fit come with the next
            // call.
            const int count = ::epoll_wait(epoll_.get(), events, std::size(events), -1);
            for (int index = 0; index < count; ++index)
                if (auto watched = take(events[index].data.u64))
                    watched->report(std::move(watched));
        }
    }

    // Null when the watch was cancelled between the wake-up and this lookup. Otherwise the entry
    // leaves the map, so each exit is reported once.
    std::shared_ptr<ProcessExitWatch::Watched> take(std::uint64_t key) {
        const std::lock_guard lock(mutex_);
        const auto entry = watched_.find(key);
        if (entry == watched_.end())
            return nullptr;
        auto watched = std::move(entry->second);
        watched_.erase(entry);
        ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, watched->descriptor(), nullptr);
        return watched;
    }

    FileDescriptor epoll_{checked(::epoll_create1(EPOLL_CLOEXEC), "epoll_create1")};
    std::mutex mutex_;
    std::map<std::uint64_t, std::shared_ptr<ProcessExitWatch::Watched>> watched_;
    std::uint64_t nextKey_ = 0;
    std::once_flag threadStarted_;
};

// Polls with a timeout of zero, so it asks and never blocks. A pidfd becomes readable when its
// process ends.
bool hasEnded(const FileDescriptor& process) {
    pollfd ended{.fd = process.get(), .events = POLLIN};
    return retryingInterrupted([&] { return ::poll(&ended, 1, 0); }) > 0;
}

} // namespace

ProcessExitWatch::Result ProcessExitWatch::watch(pid_t pid, ExecutorPtr executor, Callback onExit) {
    if (pid <= 0)
        return Failed{EINVAL};
    // Opened with close-on-exec.
    FileDescriptor process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    // `ESRCH` means there is no such process, which callers hear as an exit rather than as a
    // failure.
    if (!process)
        return errno == ESRCH ? Result(AlreadyExited{}) : Result(Failed{errno});
    // A zombie's descriptor is readable at once.
    if (hasEnded(process))
        return AlreadyExited{};

    auto watched = std::make_shared<Watched>(pid, std::move(process), std::move(executor), std::move(onExit));
    // A process that ends after the check above isn't missed: epoll reports a descriptor that is
    // readable already when it is added.
    if (!ExitWaiter::shared().add(watched))
        return Failed{errno};
    return ProcessExitWatch(std::move(watched));
}

// `pid_` is declared before `watched_` and so is initialised first, while `watched` still points
// to something.
ProcessExitWatch::ProcessExitWatch(std::shared_ptr<Watched> watched)
    : pid_(watched->pid()), watched_(std::move(watched)) {}
ProcessExitWatch::ProcessExitWatch(ProcessExitWatch&&) noexcept = default;

ProcessExitWatch& ProcessExitWatch::operator=(ProcessExitWatch&& other) noexcept {
    if (this != &other) {
        // The old watch must be cancelled before its pointer is overwritten: the waiter's map
        // holds a reference too, so its callback would otherwise still run.
        cancel();
        pid_ = other.pid_;
        watched_ = std::move(other.watched_);
    }
    return *this;
}

ProcessExitWatch::~ProcessExitWatch() {
    cancel();
}

void ProcessExitWatch::cancel() {
    // The exchange makes a second call, or one on a moved-from watch, do nothing. The local
    // pointer keeps the `Watched` and its descriptor open until `remove` is done.
    if (const auto watched = std::exchange(watched_, nullptr)) {
        // The flag comes first, for an exit that the waiting thread has taken already and that
        // `remove` can no longer stop.
        watched->cancel();
        ExitWaiter::shared().remove(*watched);
    }
}

} // namespace lyrewave
