#pragma once

#include "AddOnKit/Volume/VolumeThrottle.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/Spawn.h"

#include <functional>

namespace lyrewave {

/// Sends the volumes of a slider drag to the main app through a `VolumeThrottle`, with a timer for the
/// value that has to wait. Main thread only.
class VolumeSender {
public:
    using Send = std::function<void(int volume)>;

    /// `clock` outlives the sender.
    VolumeSender(Clock& clock, Send send);

    /// One value of a drag.
    void send(int volume);
    /// Ends a drag: sends its last value once more, at once, even when it already went out.
    void flush();
    /// Drops whatever waits, without sending it.
    void stop();

    [[nodiscard]] bool isTimerArmed() const { return static_cast<bool>(timer_); }

private:
    void armTimer();

    Clock& clock_;
    Send send_;
    VolumeThrottle throttle_;
    ScopedTask timer_;
};

} // namespace lyrewave
