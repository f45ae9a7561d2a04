#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/FileDescriptor.h"

#include <memory>

namespace lyrewave {

/// A descriptor that becomes readable once `clock` has moved `after` on from when the alarm was made, for a
/// thread that waits in `poll` on the time of an injected clock. Ends its sleep when it is destroyed.
class ClockAlarm {
public:
    ClockAlarm(Clock& clock, Duration after);
    ClockAlarm(const ClockAlarm&) = delete;
    ClockAlarm& operator=(const ClockAlarm&) = delete;
    ~ClockAlarm();

    [[nodiscard]] int descriptor() const { return event_->get(); }

private:
    /// Shared with the sleep, which may end after the alarm.
    std::shared_ptr<const FileDescriptor> event_;
    TaskHandle<> sleep_;
};

} // namespace lyrewave
