#pragma once

#include "Platform/Async/Task.h"

#include <mutex>
#include <vector>

namespace lyrewave {

namespace detail {

/// The part of a continuation that does not depend on its type.
class Completion {
public:
    /// One suspended `co_await`, kept in the waiting frame. Its fields other than the first two are the
    /// completion's, under its lock.
    struct Waiter {
        std::coroutine_handle<> coroutine;
        ExecutorPtr executor;
        bool isQueued = false;
        /// Set before the waiter is resumed, which it then is to throw `CancellationError`.
        bool isCancelled = false;
        /// Resumed, or about to be; nothing changes it any more.
        bool isReleased = false;
    };

    Completion() = default;
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;
    /// Logs an error that was never awaited.
    ~Completion();

    /// True for the first caller only, who then stores the result and calls `publish`.
    [[nodiscard]] bool claim() { return !isClaimed_.exchange(true); }
    void publish(std::exception_ptr error = nullptr);

    [[nodiscard]] bool isPublished() const;
    /// Resumes the waiter on its executor once the result is there, or at once when it is there already or
    /// the waiter was cancelled before.
    void resumeWhenPublished(Waiter& waiter);
    /// Resumes the waiter with the cancellation, unless its result has released it already. Safe on any
    /// thread, also while the result is being published.
    void cancel(Waiter& waiter);
    void rethrowError();

private:
    std::atomic<bool> isClaimed_ = false;
    std::atomic<bool> wasErrorSeen_ = false;
    mutable std::mutex mutex_;
    bool isPublished_ = false;
    std::exception_ptr error_;
    std::vector<Waiter*> waiters_;
};

} // namespace detail

/// A result that arrives once, later, from any thread: the bridge from a callback to `co_await`.
///
/// Copies share the result, and the first `resume` or `fail` settles it. Each waiter continues on its own
/// executor, never inside `resume`, and gets a copy of the result; one that cannot be copied suits one
/// waiter only.
///
/// A waiter whose task is cancelled stops waiting at once: it continues on its executor by throwing
/// `CancellationError`, even when the result arrives at the same moment. The continuation stays unsettled
/// for its other waiters, and a later `resume` or `fail` is harmless.
///
/// Every awaitable operation is built on a continuation, so that it ends with its task's cancellation. One
/// that runs something outside the task (a bus call, a transfer, a job on another thread) also takes
/// `co_await CurrentCancellation{}` and registers a `std::stop_callback` that aborts that work, so that
/// nothing of it outlives the wait. Its callbacks hold copies of the continuation, never the awaiting
/// frame's data.
template <class T = void>
class Continuation {
public:
    /// Returns false, and does nothing, when the result was settled before.
    template <class... Value>
    bool resume(Value&&... value) const {
        auto result = detail::Stored<T>(std::forward<Value>(value)...);
        if (!state_->claim())
            return false;
        state_->value.emplace(std::move(result));
        state_->publish();
        return true;
    }

    bool fail(std::exception_ptr error) const {
        if (!state_->claim())
            return false;
        state_->publish(std::move(error));
        return true;
    }

    [[nodiscard]] bool isSettled() const { return state_->isPublished(); }

    auto operator co_await() const { return Awaiter(state_, true, false); }
    /// As `co_await`, but moves the result out rather than copying it: for a continuation with one waiter.
    [[nodiscard]] auto taken() const { return Awaiter(state_, true, true); }
    /// Waits for the result even when the task is cancelled: for a step whose work still uses the waiting
    /// frame, and which sees the cancellation itself. Moves the result out: the step is its one waiter.
    [[nodiscard]] auto whole() const { return Awaiter(state_, false, true); }

    bool operator==(const Continuation&) const = default;

private:
    struct State : detail::Completion {
        std::optional<detail::Stored<T>> value;
    };

    class Awaiter : public std::suspend_always {
    public:
        Awaiter(std::shared_ptr<State> state, bool listens, bool takes)
            : state_(std::move(state)), listens_(listens), takes_(takes) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;

        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> waiter) {
            const TaskContext& context = *waiter.promise().context;
            waiter_.coroutine = waiter;
            waiter_.executor = context.executor;
            // Registered first, so that the waiter is never resumed while this is still being built; a
            // cancellation that comes before the waiter is queued is kept for `resumeWhenPublished`.
            if (listens_ && context.cancellation.stop_possible())
                onCancel_.emplace(context.cancellation, Cancel{this});
            state_->resumeWhenPublished(waiter_);
        }

        T await_resume() {
            // Waits for a cancellation that is still running on another thread.
            onCancel_.reset();
            if (waiter_.isCancelled)
                throw CancellationError();
            state_->rethrowError();
            if constexpr (std::copy_constructible<T>) {
                if (!takes_)
                    return *state_->value;
            }
            if constexpr (!std::is_void_v<T>)
                return std::move(*state_->value);
        }

    private:
        struct Cancel {
            void operator()() const { awaiter->state_->cancel(awaiter->waiter_); }
            Awaiter* awaiter;
        };

        std::shared_ptr<State> state_;
        bool listens_;
        bool takes_;
        detail::Completion::Waiter waiter_;
        std::optional<std::stop_callback<Cancel>> onCancel_;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace lyrewave
