#pragma once

#include "Platform/Async/Executor.h"
#include "Platform/Async/Guarded.h"

#include <atomic>
#include <coroutine>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <variant>

namespace lyrewave {

/// What a coroutine inherits from the one that awaits it.
struct TaskContext {
    /// Where it continues after every `co_await`.
    ExecutorPtr executor;
    std::stop_token cancellation;
};

template <class T = void>
class Task;

namespace detail {

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct Returns {
    void return_value(T result) { value.emplace(std::move(result)); }
    T take() { return std::move(*value); }

    std::optional<T> value;
};

template <>
struct Returns<void> {
    void return_void() {}
    void take() {}
};

/// What a coroutine holds once it has moved to an actor's executor (`SerialActor::hop`).
struct Hopped {
    /// The context of the rest of the coroutine: the actor's executor, the caller's cancellation.
    TaskContext context;
    /// Where the caller continues.
    ExecutorPtr callerExecutor;
    /// The actor, kept until the coroutine is gone.
    std::shared_ptr<const void> actor;
};

} // namespace detail

/// An asynchronous operation. It starts when it is awaited, on the executor of whoever awaits it, and
/// shares their cancellation: once that is requested, every wait in it throws `CancellationError`.
/// `spawn` starts one that nobody has to await.
///
/// A coroutine outlives the call that made it: take parameters by value.
template <class T>
class [[nodiscard]] Task {
public:
    using Result = T;

    struct promise_type : detail::Returns<T> {
        struct ResumeCaller : std::suspend_always {
            void await_suspend(std::coroutine_handle<promise_type> self) const noexcept {
                promise_type& promise = self.promise();
                if (!promise.arriveSecond())
                    return;
                if (!promise.hopped || promise.hopped->callerExecutor == promise.hopped->context.executor) {
                    promise.caller.resume();
                    return;
                }
                // A copy: once posted, the caller may free this frame, and its executor's last reference.
                const ExecutorPtr executor = promise.hopped->callerExecutor;
                executor->post(promise.caller);
            }
        };

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        ResumeCaller final_suspend() noexcept { return {}; }
        void unhandled_exception() { error = std::current_exception(); }

        /// The coroutine's end and its caller's suspension meet here, and the later one goes on with the
        /// caller. A loop over operations that finish at once thus needs no stack, tail calls or not.
        bool arriveSecond() { return hasArrival.exchange(true, std::memory_order_acq_rel); }

        /// Runs the rest of the coroutine, and what it awaits, on `executor`, and its caller on its own.
        void hop(ExecutorPtr executor, std::shared_ptr<const void> actor) {
            hopped = std::make_unique<detail::Hopped>(TaskContext{std::move(executor), context->cancellation},
                                                      context->executor, std::move(actor));
            context = &hopped->context;
        }

        const TaskContext* context = nullptr;
        std::coroutine_handle<> caller;
        std::exception_ptr error;
        std::atomic<bool> hasArrival = false;
        std::unique_ptr<detail::Hopped> hopped;
    };

    Task(Task&& other) noexcept : coroutine_(std::exchange(other.coroutine_, nullptr)) {}
    Task& operator=(Task other) noexcept {
        std::swap(coroutine_, other.coroutine_);
        return *this;
    }
    ~Task() {
        if (coroutine_)
            coroutine_.destroy();
    }

    auto operator co_await() && { return Awaiter{{}, coroutine_}; }

private:
    struct Awaiter : std::suspend_always {
        template <class Promise>
        bool await_suspend(std::coroutine_handle<Promise> caller) const {
            promise_type& promise = coroutine.promise();
            promise.context = caller.promise().context;
            promise.caller = caller;
            coroutine.resume();
            return !promise.arriveSecond();
        }

        T await_resume() const {
            if (coroutine.promise().error)
                std::rethrow_exception(coroutine.promise().error);
            return coroutine.promise().take();
        }

        std::coroutine_handle<promise_type> coroutine;
    };

    explicit Task(std::coroutine_handle<promise_type> coroutine) : coroutine_(coroutine) {}

    std::coroutine_handle<promise_type> coroutine_;
};

/// `co_await CurrentCancellation{}` gives the running task's token, without suspending.
class CurrentCancellation {
public:
    [[nodiscard]] bool await_ready() const { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> caller) {
        token_ = caller.promise().context->cancellation;
        return false;
    }
    std::stop_token await_resume() { return std::move(token_); }

private:
    std::stop_token token_;
};

/// `co_await CurrentExecutor{}` gives the executor that the running task continues on, without suspending.
class CurrentExecutor {
public:
    [[nodiscard]] bool await_ready() const { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> caller) {
        executor_ = caller.promise().context->executor;
        return false;
    }
    ExecutorPtr await_resume() { return std::move(executor_); }

private:
    ExecutorPtr executor_;
};

namespace detail {

/// `co_await CurrentContext{}` gives the running task's executor and cancellation, without suspending.
class CurrentContext {
public:
    [[nodiscard]] bool await_ready() const { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> caller) {
        context_ = *caller.promise().context;
        return false;
    }
    TaskContext await_resume() { return std::move(context_); }

private:
    TaskContext context_;
};

} // namespace detail

/// A task that throws `error` when it is awaited, for an operation that fails before it has begun.
template <class T, class Error>
Task<T> failedTask(Error error) {
    // Never empty, so that this is a coroutine that fails when it runs.
    std::optional<detail::Stored<T>> never;
    if (!never)
        throw std::move(error);
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return std::move(*never);
}

} // namespace lyrewave
