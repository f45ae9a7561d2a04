#pragma once

#include "Platform/Async/Task.h"

#include <mutex>
#include <vector>

namespace lyrewave {

namespace detail {

/// The part of a continuation that does not depend on its type.
class Completion {
public:
    Completion() = default;
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;
    /// Logs an error that was never awaited.
    ~Completion();

    /// True for the first caller only, who then stores the result and calls `publish`.
    [[nodiscard]] bool claim() { return !isClaimed_.exchange(true); }
    void publish(std::exception_ptr error = nullptr);

    [[nodiscard]] bool isPublished() const;
    void resumeWhenPublished(std::coroutine_handle<> waiter, ExecutorPtr executor);
    void rethrowError();

private:
    struct Waiter {
        std::coroutine_handle<> coroutine;
        ExecutorPtr executor;
    };

    std::atomic<bool> isClaimed_ = false;
    std::atomic<bool> wasErrorSeen_ = false;
    mutable std::mutex mutex_;
    bool isPublished_ = false;
    std::exception_ptr error_;
    std::vector<Waiter> waiters_;
};

} // namespace detail

/// A result that arrives once, later, from any thread: the bridge from a callback to `co_await`.
///
/// Copies share the result, and the first `resume` or `fail` settles it. Each waiter continues on its own
/// executor, never inside `resume`, and gets a copy of the result; one that cannot be copied suits one
/// waiter only. Cancelling a waiter does not end its wait.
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

    auto operator co_await() const { return Awaiter{{}, state_}; }
    bool operator==(const Continuation&) const = default;

private:
    struct State : detail::Completion {
        std::optional<detail::Stored<T>> value;
    };

    struct Awaiter : std::suspend_always {
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> waiter) const {
            state->resumeWhenPublished(waiter, waiter.promise().context->executor);
        }

        T await_resume() const {
            state->rethrowError();
            if constexpr (std::copy_constructible<T>)
                return *state->value;
            else if constexpr (!std::is_void_v<T>)
                return std::move(*state->value);
        }

        std::shared_ptr<State> state;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace lyrewave
