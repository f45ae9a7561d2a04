#pragma once

#include "Platform/Async/Spawn.h"

#include <stop_token>
#include <vector>

namespace lyrewave {

namespace detail {

template <class T>
Task<T> reportingFirst(Task<T> competitor, Continuation<T> first) {
    try {
        T value = co_await std::move(competitor);
        first.resume(value);
        co_return value;
    } catch (...) {
        first.fail(std::current_exception());
        throw;
    }
}

} // namespace detail

/// Runs the competitors side by side as children of the calling task, started on its executor in the order
/// given, and gives the result of the first one to end, or throws its exception. It then cancels the others
/// and returns only once every child has ended, however long a cancelled one takes to stop.
///
/// Cancelling the caller cancels the children; the race then throws `CancellationError`, again only once
/// every child has ended.
template <class T>
Task<T> firstFinished(std::vector<Task<T>> competitors) {
    static_assert(!std::is_void_v<T>, "a race gives the winner's value");
    const TaskContext context = co_await detail::CurrentContext{};
    std::stop_source children;
    const Continuation<T> first;
    std::vector<Continuation<T>> ends(competitors.size());
    const std::stop_callback follow(context.cancellation, [children, first]() mutable {
        children.request_stop();
        first.fail(std::make_exception_ptr(CancellationError()));
    });
    for (std::size_t index = 0; index < competitors.size(); ++index)
        context.executor->post(detail::run(TaskContext{context.executor, children.get_token()},
                                           detail::reportingFirst(std::move(competitors[index]), first),
                                           ends[index])
                                   .coroutine);

    std::optional<T> winner;
    std::exception_ptr error;
    try {
        winner.emplace(co_await first);
    } catch (...) {
        error = std::current_exception();
    }
    children.request_stop();
    // Whole waits: a cancelled caller, too, returns only once its children have ended.
    for (const Continuation<T>& end : ends)
        try {
            co_await end.whole();
        } catch (...) {
            // Only the first result counts.
        }
    if (error)
        std::rethrow_exception(error);
    co_return std::move(*winner);
}

} // namespace lyrewave
