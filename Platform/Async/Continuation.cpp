#include "Platform/Async/Continuation.h"

namespace lyrewave::detail {

Completion::~Completion() {
    if (error_ && !wasErrorSeen_)
        reportUnhandled("task", error_);
}

void Completion::publish(std::exception_ptr error) {
    std::vector<Waiter> waiters;
    {
        const std::lock_guard lock(mutex_);
        isPublished_ = true;
        error_ = std::move(error);
        waiters.swap(waiters_);
    }
    for (const Waiter& waiter : waiters)
        waiter.executor->post(waiter.coroutine);
}

bool Completion::isPublished() const {
    const std::lock_guard lock(mutex_);
    return isPublished_;
}

void Completion::resumeWhenPublished(std::coroutine_handle<> waiter, ExecutorPtr executor) {
    {
        const std::lock_guard lock(mutex_);
        if (!isPublished_) {
            waiters_.push_back({waiter, std::move(executor)});
            return;
        }
    }
    executor->post(waiter);
}

void Completion::rethrowError() {
    if (!error_)
        return;
    wasErrorSeen_ = true;
    std::rethrow_exception(error_);
}

} // namespace lyrewave::detail
