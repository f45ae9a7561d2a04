#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/Subscription.h"

#include <stdexcept>

namespace lyrewave::test {

/// Only a failing test waits this long, so it is generous enough for a loaded machine.
inline constexpr Duration patience = 30s;

/// Runs the main executor, and Qt's events where there are any, until the condition holds. False when it
/// still does not after `limit`.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, Duration limit = patience);

/// Gives `waitUntil` another source of events to run.
Subscription alsoWhileWaiting(std::function<void()> runEvents);

/// Awaits a task, a handle or a continuation on the main executor: gives its result or throws its exception.
template <class Awaitable>
auto await(Awaitable awaitable) {
    using T = decltype(std::move(awaitable).operator co_await().await_resume());
    auto value = std::make_shared<std::optional<detail::Stored<T>>>();
    auto error = std::make_shared<std::exception_ptr>();
    const auto task =
        spawn(mainExecutor(), [awaitable = std::move(awaitable), value, error]() mutable -> Task<> {
            try {
                if constexpr (std::is_void_v<T>)
                    co_await std::move(awaitable);
                else
                    value->emplace(co_await std::move(awaitable));
            } catch (...) {
                *error = std::current_exception();
            }
        });
    if (!waitUntil([&] { return task.isFinished(); }))
        throw std::runtime_error("the awaited operation did not finish");
    if (*error)
        std::rethrow_exception(*error);
    if constexpr (!std::is_void_v<T>)
        return T(std::move(**value));
}

} // namespace lyrewave::test
