#pragma once

#include "Platform/Async/Continuation.h"

namespace lyrewave {

namespace detail {

/// The outermost coroutine of a task. It is made suspended and frees itself at its end.
struct Root {
    struct promise_type {
        promise_type(const TaskContext& frameContext, const auto&...) : context(&frameContext) {}

        Root get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { reportUnhandled("task", std::current_exception()); }

        const TaskContext* context;
    };

    std::coroutine_handle<> coroutine;
};

/// Queues a new task's first step, once.
class Launch {
public:
    Launch(ExecutorPtr executor, Root root) : executor_(std::move(executor)), root_(root) {}

    void start() {
        if (!hasStarted_.exchange(true))
            std::exchange(executor_, nullptr)->post(root_.coroutine);
    }

private:
    ExecutorPtr executor_;
    Root root_;
    std::atomic<bool> hasStarted_ = false;
};

/// As a default argument it lives to the end of the caller's statement, and only then starts the task.
struct StartAfterStatement {
    ~StartAfterStatement() {
        if (launch)
            launch->start();
    }

    std::shared_ptr<Launch> launch;
};

template <class Returned>
struct Unwrapped {
    using Type = Returned;
};
template <class T>
struct Unwrapped<Task<T>> {
    using Type = T;
};

/// `T`, for a function that returns either `T` or `Task<T>`.
template <class Body>
using ResultOf = typename Unwrapped<std::invoke_result_t<Body&>>::Type;

/// Keeps `body` in a coroutine frame, so that a lambda's captures live as long as its coroutine.
template <class Body>
Task<ResultOf<Body>> invoke(Body body) {
    if constexpr (std::same_as<std::invoke_result_t<Body&>, ResultOf<Body>>)
        co_return body();
    else
        co_return co_await body();
}

template <class T>
Root run(TaskContext context, Task<T> task, Continuation<T> result) {
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    try {
        // Ends with this block, so that the captures are released before a waiter goes on.
        Task<T> running = std::move(task);
        if (context.cancellation.stop_requested()) {
            error = std::make_exception_ptr(CancellationError());
        } else if constexpr (std::is_void_v<T>) {
            co_await std::move(running);
            value.emplace();
        } else {
            value.emplace(co_await std::move(running));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        result.fail(std::move(error));
    else
        result.resume(std::move(*value));
}

} // namespace detail

/// Refers to a task that `spawn` started. Any number may await it; dropping it leaves the task running.
template <class T = void>
class TaskHandle {
public:
    TaskHandle(ExecutorPtr executor, Task<T> task, detail::StartAfterStatement& starter)
        : launch_(std::make_shared<detail::Launch>(
              executor, detail::run({executor, cancellation_.get_token()}, std::move(task), result_))) {
        starter.launch = launch_;
    }

    /// Asks the task to end: the wait under way, and every later one, throws `CancellationError`. A task
    /// that has not begun never runs.
    void cancel() const { cancellation_.request_stop(); }
    [[nodiscard]] bool isFinished() const { return result_.isSettled(); }
    /// Whether `cancel` was called on this handle or a copy of it.
    [[nodiscard]] bool isCancelled() const { return cancellation_.stop_requested(); }

    /// Gives the task's result or throws its exception. Cancelling the waiter ends the wait at once, with
    /// `CancellationError`, and leaves the task running for its other waiters.
    auto operator co_await() const {
        launch_->start();
        return result_.operator co_await();
    }

    bool operator==(const TaskHandle& other) const { return result_ == other.result_; }

private:
    std::stop_source cancellation_;
    Continuation<T> result_;
    std::shared_ptr<detail::Launch> launch_;
};

/// Runs `body`, a function that returns a `Task` or a plain value, as a new task on the executor.
///
/// The task begins only once the calling statement is complete, or awaits it, so the handle is stored
/// before the task can look for it. An exception that nobody awaits is logged.
template <class Body>
TaskHandle<detail::ResultOf<Body>> spawn(ExecutorPtr executor, Body body,
                                         detail::StartAfterStatement&& starter = {}) {
    return {std::move(executor), detail::invoke(std::move(body)), starter};
}

/// Runs `body` on another executor as a step of the calling task: it shares the task's cancellation, and
/// the caller continues on its own executor once it has ended, cancelled or not, so that `body` may use
/// what the caller holds.
template <class Body>
Task<detail::ResultOf<Body>> runOn(ExecutorPtr executor, Body body) {
    const Continuation<detail::ResultOf<Body>> result;
    TaskContext context{executor, co_await CurrentCancellation{}};
    executor->post(detail::run(std::move(context), detail::invoke(std::move(body)), result).coroutine);
    co_return co_await result.whole();
}

/// Owns at most one task, and cancels it when it is destroyed, replaced or reset.
///
/// A task held by a member, on its owner's executor, may use `this` at its start and after every
/// `co_await`: once cancelled it never starts, or resumes only to throw `CancellationError`. It must
/// therefore not catch that error and go on, and the owner declares the member after what the task uses.
class ScopedTask {
public:
    ScopedTask() = default;
    ScopedTask(TaskHandle<> task) : task_(std::move(task)) {}
    ScopedTask(ScopedTask&& other) noexcept : task_(std::exchange(other.task_, std::nullopt)) {}
    ScopedTask& operator=(ScopedTask other) noexcept {
        task_.swap(other.task_);
        return *this;
    }
    ~ScopedTask() { reset(); }

    void reset() {
        if (const auto task = std::exchange(task_, std::nullopt))
            task->cancel();
    }

    /// Whether a task is held, finished or not.
    explicit operator bool() const { return task_.has_value(); }

    /// The task held, for its callers to await or cancel.
    [[nodiscard]] const std::optional<TaskHandle<>>& handle() const { return task_; }

private:
    std::optional<TaskHandle<>> task_;
};

} // namespace lyrewave
