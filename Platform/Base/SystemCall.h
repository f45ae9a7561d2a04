#pragma once

#include <cerrno>
#include <system_error>

namespace lyrewave {

/// Passes on the result of a system call, or throws its `errno` as `std::system_error`.
template <class Result>
Result checked(Result result, const char* operation) {
    if (result < 0)
        throw std::system_error(errno, std::generic_category(), operation);
    return result;
}

/// Makes a system call again for as long as a signal interrupts it.
auto retryingInterrupted(auto call) {
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

} // namespace lyrewave
