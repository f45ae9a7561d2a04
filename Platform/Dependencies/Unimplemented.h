#pragma once

#include "Platform/Async/AsyncStream.h"
#include "Platform/Async/Task.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lyrewave {

/// What a placeholder operation throws where it has nothing to give back.
class UnimplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Logs "Unimplemented: '<name>'" as a fault. A test that causes this line fails.
void reportUnimplemented(std::string_view name);

namespace detail {

template <class T>
inline constexpr bool isTask = false;
template <class T>
inline constexpr bool isTask<Task<T>> = true;

template <class T>
Task<T> failingTask(std::string message) {
    return failedTask<T>(UnimplementedError(message));
}

template <class T>
Task<T> answeringTask(T value) {
    co_return value;
}

inline Task<> finishingTask() {
    co_return;
}

} // namespace detail

/// An operation of a placeholder client, named "Client.operation". Each call reports itself, then
/// returns nothing, a task that fails with `UnimplementedError`, a value-initialised result, or, for a
/// result that has no such value, throws `UnimplementedError`.
template <class Signature>
[[nodiscard]] std::function<Signature> unimplemented(std::string name);

template <class Result, class... Arguments>
struct UnimplementedOperation {
    std::string name;

    Result operator()(Arguments...) const {
        reportUnimplemented(name);
        if constexpr (std::is_void_v<Result>) {
            return;
        } else if constexpr (detail::isTask<Result>) {
            return detail::failingTask<typename Result::Result>("Unimplemented: '" + name + "'");
        } else if constexpr (std::is_default_constructible_v<Result>) {
            return Result{};
        } else {
            throw UnimplementedError("Unimplemented: '" + name + "'");
        }
    }
};

template <class Signature>
std::function<Signature> unimplemented(std::string name) {
    return [&]<class Result, class... Arguments>(std::type_identity<Result(Arguments...)>) {
        return std::function<Signature>(UnimplementedOperation<Result, Arguments...>{std::move(name)});
    }(std::type_identity<Signature>());
}

/// As above, giving `placeholder` back after the report.
template <class Signature, class Result>
[[nodiscard]] std::function<Signature> unimplemented(std::string name, Result placeholder) {
    return [name = std::move(name), placeholder = std::move(placeholder)](auto&&...) {
        reportUnimplemented(name);
        return placeholder;
    };
}

/// A placeholder operation that takes `Arguments` and cannot fail: each call reports itself, then gives
/// a task that answers `value`. For an operation whose callers go on as they would with no service.
template <class... Arguments, class T>
[[nodiscard]] auto answeringUnimplemented(std::string name, T value) {
    return [name = std::move(name), value = std::move(value)](Arguments...) {
        reportUnimplemented(name);
        return detail::answeringTask(value);
    };
}

/// As above, for an operation with no result: the task finishes.
template <class... Arguments>
[[nodiscard]] auto finishingUnimplemented(std::string name) {
    return [name = std::move(name)](Arguments...) {
        reportUnimplemented(name);
        return detail::finishingTask();
    };
}

/// A placeholder stream: each call reports itself, then gives a stream that has already finished.
template <class T>
[[nodiscard]] auto finishedUnimplementedStream(std::string name) {
    return [name = std::move(name)] {
        reportUnimplemented(name);
        return AsyncStream<T>::finished();
    };
}

} // namespace lyrewave
