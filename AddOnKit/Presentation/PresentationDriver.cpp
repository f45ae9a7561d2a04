/*
 * Feeds each event through the state's `reduce` and acts on the difference between the old and the
 * new state. The new state is stored first, then locking is reported, the delay is started or
 * dropped, and `onChange` comes last. When the delay runs out it enters `handle` as an ordinary
 * event.
 */
#include "AddOnKit/Presentation/PresentationDriver.h"

#include "AddOnKit/Log/AddOnLog.h"
#include "AddOnKit/Presentation/PresentationTiming.h"

namespace lyrewave {

PresentationDriver::PresentationDriver(Clock& clock) : clock_(clock), log_(AddOnLog::logger("presenter")) {}

void PresentationDriver::handle(const PresentationEvent& event) {
    const PresentationState old = state_;
    state_ = old.reduce(event);
    reportLocking(event, old);

    // Settled even when no flag changed. A delay already running is left alone, so further events
    // do not prolong it.
    if (!state_.needsDelay())
        delayTask_.reset();
    else if (!delayTask_)
        startDelay();

    if (state_ == old)
        return;
    log_.info("state: locked %{bool}d, lockui %{bool}d, delay %{bool}d, allowed %{bool}d, music %{bool}d → "
              "windows %{bool}d, card %{bool}d",
              state_.isLocked, state_.isLockUIShown, state_.delayElapsed, state_.allowsPlayer,
              state_.hasMusic, state_.wantsWindows(), state_.showsCard());
    if (onChange)
        onChange(state_);
}

void PresentationDriver::reportLocking(const PresentationEvent& event, const PresentationState& old) {
    if (std::holds_alternative<PresentationEvents::Locked>(event)) {
        if (onLocked)
            onLocked();
    } else if (std::holds_alternative<PresentationEvents::Woke>(event)) {
        // A wake counts as a lock only when the stored flag flips: unlocked before and locked now
        // calls `onLocked`, locked both times does not.
        if (old.isLocked && !state_.isLocked) {
            log_.info("wake: the screen is unlocked but no unlock notice arrived");
        } else if (!old.isLocked && state_.isLocked) {
            log_.info("wake: the screen is locked but no lock notice arrived");
            if (onLocked)
                onLocked();
        }
    }
}

void PresentationDriver::startDelay() {
    delayTask_ = spawn(mainExecutor(), [this]() -> Task<> {
        // Cancelled by the driver's end or by a state that no longer needs the delay: then the sleep
        // throws, and `this` is never touched again.
        co_await clock_.sleep(PresentationTiming::lockUIDelay);
        // Emptied before the event goes in, so that `handle` can start a new delay if one is
        // needed again.
        delayTask_.reset();
        handle(PresentationEvents::DelayElapsed{});
    });
}

} // namespace lyrewave
