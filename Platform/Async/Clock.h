#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Async/Task.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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

    /// The kernel's clock whose time `now()` gives, for a clock that the kernel keeps: a thread that waits
    /// outside any task may then wait for one of its instants with a kernel timer of its own. Nothing for a
    /// clock that only the process moves on.
    [[nodiscard]] virtual std::optional<clockid_t> kernelClock() const { return std::nullopt; }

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
    friend class ClockAlarm;
    class Sleepers;
    using Ticket = std::pair<Instant, std::uint64_t>;

    /// Calls `ring` once `deadline` has come, on the thread that moves the time on, unless `removeAlarm`
    /// or the clock's end comes first. Counts as a sleeper, but runs no task: for a thread that waits
    /// outside any task.
    [[nodiscard]] Ticket addAlarm(Instant deadline, std::function<void()> ring);
    void removeAlarm(const Ticket& ticket);

    /// Shared with the sleeps, which may end after the clock.
    std::shared_ptr<Sleepers> sleepers_;
};

/// The process's real clock. It never goes back and keeps counting while the machine is suspended.
[[nodiscard]] Clock& continuousClock();

} // namespace lyrewave
