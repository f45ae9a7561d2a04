#pragma once

#include "AddOnKit/Presentation/PresentationState.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Log/Logger.h"

#include <functional>

namespace lyrewave {

/// Holds the presentation state, runs the lock-screen delay and reports each change. Confined to the main
/// executor; it draws nothing and knows nothing of windows.
///
/// Every reaction happens inside `handle`, synchronously: only the delay waits, and only on the clock.
class PresentationDriver {
public:
    /// `clock` outlives the driver.
    explicit PresentationDriver(Clock& clock);
    PresentationDriver(const PresentationDriver&) = delete;
    PresentationDriver& operator=(const PresentationDriver&) = delete;

    [[nodiscard]] const PresentationState& state() const { return state_; }

    /// Stores the next state, then reports: `onLocked` for a lock (and for a wake that finds the screen
    /// locked unannounced), then `onChange` when any flag changed. A callback may feed another event; that
    /// nested call sees the stored state.
    void handle(const PresentationEvent& event);

    /// Called with the new state whenever a flag changes.
    std::function<void(const PresentationState&)> onChange;
    /// Called when the screen locked, also when it was locked already.
    std::function<void()> onLocked;

private:
    void reportLocking(const PresentationEvent& event, const PresentationState& old);
    void startDelay();

    PresentationState state_;
    Clock& clock_;
    /// Present while the delay runs; the driver's end cancels it.
    ScopedTask delayTask_;
    Logger log_;
};

} // namespace lyrewave
