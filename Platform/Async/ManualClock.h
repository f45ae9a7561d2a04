#pragma once

#include "Platform/Async/Clock.h"

namespace lyrewave {

/// A clock that moves only when it is told to.
class ManualClock final : public Clock {
public:
    [[nodiscard]] Instant now() const override { return now_; }

    /// Moves time on from deadline to deadline, draining the main executor before the first and after each,
    /// so that a periodic task on it sees every period. Call it on the main thread.
    void advance(Duration duration);

private:
    void setAlarm(std::optional<Instant>) override {}

    std::atomic<Instant> now_;
};

} // namespace lyrewave
