#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Async/Task.h"

namespace lyrewave {

/// The time that a timer sleeps on. Components take a `Clock&` that outlives them. Safe on any thread.
class Clock {
public:
    Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    /// Sleeps that are still under way end as cancelled.
    virtual ~Clock();

    [[nodiscard]] virtual Instant now() const = 0;

    /// Always suspends. Throws `CancellationError` as soon as the task is cancelled, and also when that
    /// happens between the deadline and the task's next turn.
    Task<> sleep(Duration duration);

    [[nodiscard]] std::size_t sleeperCount() const;

protected:
    [[nodiscard]] std::optional<Instant> nextDeadline() const;
    /// Ends every sleep whose deadline is not after `now()`.
    void wakeDueSleepers();
    /// Called, under a lock, whenever the earliest deadline may have become another.
    virtual void setAlarm(std::optional<Instant> deadline) = 0;

private:
    class Sleepers;

    /// Shared with the sleeps, which may end after the clock.
    std::shared_ptr<Sleepers> sleepers_;
};

/// The process's real clock. It never goes back and keeps counting while the machine is suspended.
[[nodiscard]] Clock& continuousClock();

} // namespace lyrewave
