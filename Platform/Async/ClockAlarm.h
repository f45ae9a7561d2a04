#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Base/FileDescriptor.h"

namespace lyrewave {

/// A descriptor that becomes readable once `clock` has moved `after` on from when the alarm was made, for a
/// thread that waits in `poll` on the time of an injected clock. Runs no task: it waits among the clock's
/// sleepers, and leaves them when it is destroyed. `clock` outlives it.
class ClockAlarm {
public:
    ClockAlarm(Clock& clock, Duration after);
    ClockAlarm(const ClockAlarm&) = delete;
    ClockAlarm& operator=(const ClockAlarm&) = delete;
    ~ClockAlarm();

    [[nodiscard]] int descriptor() const { return event_.get(); }

private:
    Clock& clock_;
    FileDescriptor event_;
    Clock::Ticket ticket_;
};

} // namespace lyrewave
