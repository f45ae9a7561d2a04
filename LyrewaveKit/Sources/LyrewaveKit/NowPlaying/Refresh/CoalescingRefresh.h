#pragma once

#include "Platform/Async/Task.h"

#include <functional>

namespace lyrewave {

/// Runs one asynchronous refresh so that it never overlaps itself: requests made while it runs, however
/// many, fold into exactly one more run once it ends. Main thread only; it outlives its runs.
class CoalescingRefresh {
public:
    explicit CoalescingRefresh(std::function<Task<>()> work) : work_(std::move(work)) {}

    /// Idle, runs `work` and then once more for as long as requests came in meanwhile, and returns when
    /// the series ends. Running, notes the request and returns at once. An exception of `work`, such as
    /// the caller's cancellation, ends the series and reaches the caller that started it.
    Task<> run();

    [[nodiscard]] bool isRunning() const { return isRunning_; }

private:
    std::function<Task<>()> work_;
    bool isRunning_ = false;
    bool requestedWhileRunning_ = false;
};

} // namespace lyrewave
