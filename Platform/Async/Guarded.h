#pragma once

#include <exception>
#include <string_view>

namespace lyrewave {

/// Thrown by a wait that ends because its task was cancelled.
class CancellationError : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "The operation was cancelled."; }
};

/// Logs an exception that nobody else will see, unless it is a cancellation.
void reportUnhandled(std::string_view where, const std::exception_ptr& error) noexcept;

/// Calls foreign code from a place that no exception may leave, such as an event loop or a thread.
void runGuarded(std::string_view where, auto&& call) noexcept {
    try {
        call();
    } catch (...) {
        reportUnhandled(where, std::current_exception());
    }
}

} // namespace lyrewave
