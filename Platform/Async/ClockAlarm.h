#pragma once

#include "Platform/Async/Clock.h"

#include <atomic>

namespace lyrewave {

/// Makes `event`, an event descriptor, readable once `clock` has moved `after` on from when the alarm was
/// made, for a thread that waits in `poll` on the time of an injected clock. Runs no task: it waits among
/// the clock's sleepers, and leaves them when it is destroyed, with `event` unreadable again, so that the
/// owner of the descriptor can use it for one alarm after another. `clock` and `event` outlive it.
class ClockAlarm {
public:
    ClockAlarm(Clock& clock, Duration after, int event);
    ClockAlarm(const ClockAlarm&) = delete;
    ClockAlarm& operator=(const ClockAlarm&) = delete;
    ~ClockAlarm();

    [[nodiscard]] int descriptor() const { return event_; }

private:
    Clock& clock_;
    const int event_;
    std::atomic<bool> hasRung_ = false;
    Clock::Ticket ticket_;
};

} // namespace lyrewave
