/*
 * Hands each waiter to its executor once, whether a result or a cancellation comes first.
 * `publish`, `resumeWhenPublished` and `cancel` contend for one mutex, and whichever calls
 * `release` on a waiter first decides how it ends. The post itself follows after the lock is
 * dropped, using copies of the handle and executor.
 */
#include "Platform/Async/Continuation.h"

namespace lyrewave::detail {
namespace {

struct Resumption {
    std::coroutine_handle<> coroutine;
    ExecutorPtr executor;
};

/// Taken under the lock: once a waiter is released its frame may go on, and so end, at any moment.
Resumption release(Completion::Waiter& waiter) {
    waiter.isQueued = false;
    waiter.isReleased = true;
    return {waiter.coroutine, waiter.executor};
}

} // namespace

Completion::~Completion() {
    if (error_ && !wasErrorSeen_)
        reportUnhandled("task", error_);
}

void Completion::publish(std::exception_ptr error) {
    std::vector<Resumption> resumptions;
    {
        const std::lock_guard lock(mutex_);
        isPublished_ = true;
        error_ = std::move(error);
        resumptions.reserve(waiters_.size());
        for (Waiter* waiter : std::exchange(waiters_, {}))
            resumptions.push_back(release(*waiter));
    }
    for (const Resumption& resumption : resumptions)
        resumption.executor->post(resumption.coroutine);
}

bool Completion::isPublished() const {
    const std::lock_guard lock(mutex_);
    return isPublished_;
}

void Completion::resumeWhenPublished(Waiter& waiter) {
    Resumption resumption;
    {
        const std::lock_guard lock(mutex_);
        // A waiter cancelled before it got here is released instead of queued, or it would wait
        // for a result it no longer wants.
        if (!isPublished_ && !waiter.isCancelled) {
            waiter.isQueued = true;
            waiters_.push_back(&waiter);
            return;
        }
        resumption = release(waiter);
    }
    resumption.executor->post(resumption.coroutine);
}

void Completion::cancel(Waiter& waiter) {
    Resumption resumption;
    {
        const std::lock_guard lock(mutex_);
        // The result won the race: the waiter must not be posted twice.
        if (waiter.isReleased)
            return;
        waiter.isCancelled = true;
        // Not queued yet: `resumeWhenPublished` sees the flag and resumes it.
        if (!waiter.isQueued)
            return;
        // The frame may end once resumed, so `publish` must not find its pointer here.
        std::erase(waiters_, &waiter);
        resumption = release(waiter);
    }
    resumption.executor->post(resumption.coroutine);
}

void Completion::rethrowError() {
    if (!error_)
        return;
    // Keeps the destructor from logging an error that a waiter has received.
    wasErrorSeen_ = true;
    std::rethrow_exception(error_);
}

} // namespace lyrewave::detail
