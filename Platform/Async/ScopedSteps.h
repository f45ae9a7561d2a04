#pragma once

#include "Platform/Async/Spawn.h"

#include <optional>
#include <stop_token>

namespace lyrewave {

/// Ends, when it goes, the steps that its owner runs inside its callers' tasks: for an object whose
/// operations other tasks await, and may outlive it. A member, declared after what the steps use.
///
/// A step may use `this` at its start and after every `co_await`: once its owner is gone it never starts,
/// or resumes only to throw `CancellationError`, which `run` turns into nothing for the caller. It must
/// therefore not catch that error and go on.
class ScopedSteps {
public:
    ScopedSteps() = default;
    ScopedSteps(const ScopedSteps&) = delete;
    ScopedSteps& operator=(const ScopedSteps&) = delete;
    ~ScopedSteps() { ending_.request_stop(); }

    /// Runs `body` as a step of the calling task, on its executor, that ends with the caller's cancellation
    /// and with these steps' owner. Gives the body's result, or nothing once the owner is gone; otherwise
    /// throws what the body throws.
    template <class Body>
    Task<std::optional<detail::Stored<detail::ResultOf<Body>>>> run(Body body) {
        using Result = detail::ResultOf<Body>;
        const TaskContext caller = co_await detail::CurrentContext{};
        const std::stop_token ending = ending_.get_token();
        std::stop_source step;
        const auto stopStep = [step]() mutable { step.request_stop(); };
        const std::stop_callback followCaller(caller.cancellation, stopStep);
        const std::stop_callback followOwner(ending, stopStep);
        const Continuation<Result> result;
        caller.executor->post(detail::run(TaskContext{caller.executor, step.get_token()},
                                          detail::invoke(std::move(body)), result)
                                  .coroutine);
        std::exception_ptr error;
        try {
            // Whole: the step uses what the caller holds until it has ended.
            if constexpr (std::is_void_v<Result>) {
                co_await result.whole();
                co_return std::monostate();
            } else {
                co_return co_await result.whole();
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (ending.stop_requested())
            co_return std::nullopt;
        std::rethrow_exception(error);
    }

private:
    std::stop_source ending_;
};

} // namespace lyrewave
