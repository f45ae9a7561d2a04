#pragma once

// Internal to the player clients: the shapes of their operations.

#include "Platform/Async/Task.h"
#include "Platform/Dependencies/Unimplemented.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace lyrewave::ClientTasks {

template <class T>
Task<T> ready(T value) {
    co_return value;
}

inline Task<> done() {
    co_return;
}

/// A placeholder operation: reports on every call, then answers `value`.
template <class... Arguments, class T>
auto neutral(std::string name, T value) {
    return [name = std::move(name), value = std::move(value)](Arguments...) {
        reportUnimplemented(name);
        return ready(value);
    };
}

template <class... Arguments>
auto nothing(std::string name) {
    return [name = std::move(name)](Arguments...) {
        reportUnimplemented(name);
        return done();
    };
}

/// A position as the run-time sources write it: the shortest decimal that reads back the same, always with
/// a fractional part (0.0, 93.5, 120.0).
inline std::string positionText(double seconds) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds);
    std::string text = error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace lyrewave::ClientTasks
