#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Async/Spawn.h"

#include <functional>

namespace lyrewave {

/// Asks for the main app's player state every 2 s while card windows are wanted, and once more 0.8 s after
/// the last of a run of commands, so that a lost change notice costs the card at most one period.
/// It only calls `refresh`: what a state request is and where its answer goes is the caller's. Main thread
/// only.
class StateRefresher {
public:
    static constexpr Duration pollInterval = 2s;
    static constexpr Duration followUpDelay = 800ms;

    /// `clock` outlives the refresher.
    StateRefresher(Clock& clock, std::function<void()> refresh);

    /// Polls exactly while `isActive`; a new period begins with a request at once.
    void setActive(bool isActive);
    /// Asks once, `followUpDelay` after the last call.
    void scheduleFollowUp();
    /// For good: later calls start nothing, and nothing pending fires.
    void stop();

    [[nodiscard]] bool isPolling() const { return static_cast<bool>(poll_); }

private:
    Task<> pollLoop();

    Clock& clock_;
    std::function<void()> refresh_;
    ScopedTask poll_;
    ScopedTask followUp_;
    bool isStopped_ = false;
};

} // namespace lyrewave
