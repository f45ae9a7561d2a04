#include "Platform/Async/Clock.h"

#include "Platform/Async/Continuation.h"

#include <map>

namespace lyrewave {

class Clock::Sleepers {
public:
    /// Ordered by deadline, then by arrival.
    using Ticket = Clock::Ticket;

    explicit Sleepers(Clock& clock) : clock_(&clock) {}

    /// `wake` is told whether the clock ended before the deadline came.
    Ticket add(Instant deadline, std::function<void(bool)> wake) {
        const std::lock_guard lock(mutex_);
        const Ticket ticket{deadline, nextNumber_++};
        waiting_.emplace(ticket, std::move(wake));
        clock_->setAlarm(earliest());
        return ticket;
    }

    void remove(const Ticket& ticket) {
        const std::lock_guard lock(mutex_);
        if (waiting_.erase(ticket) > 0)
            clock_->setAlarm(earliest());
    }

    void wakeUpTo(Instant now) {
        const std::lock_guard lock(mutex_);
        while (!waiting_.empty() && earliest() <= now)
            waiting_.extract(waiting_.begin()).mapped()(false);
        clock_->setAlarm(earliest());
    }

    void cancelAll() {
        const std::lock_guard lock(mutex_);
        for (const auto& [ticket, wake] : std::exchange(waiting_, {}))
            wake(true);
    }

    std::optional<Instant> nextDeadline() const {
        const std::lock_guard lock(mutex_);
        return earliest();
    }

    std::size_t count() const {
        const std::lock_guard lock(mutex_);
        return waiting_.size();
    }

private:
    std::optional<Instant> earliest() const {
        return waiting_.empty() ? std::nullopt : std::optional(waiting_.begin()->first.first);
    }

    /// Used only on behalf of a waiting sleeper or of the clock itself, and so never after its end.
    Clock* clock_;
    mutable std::mutex mutex_;
    std::map<Ticket, std::function<void(bool)>> waiting_;
    std::uint64_t nextNumber_ = 0;
};

Clock::Clock() : sleepers_(std::make_shared<Sleepers>(*this)) {}

Clock::~Clock() {
    sleepers_->cancelAll();
}

Task<> Clock::sleep(Duration duration) {
    const std::stop_token cancellation = co_await CurrentCancellation{};
    const Continuation<> wake;
    if (duration > Duration::zero()) {
        // A copy: the clock may end during the sleep, which then ends as cancelled.
        const std::shared_ptr<Sleepers> sleepers = sleepers_;
        const Instant start = now();
        const auto ticket =
            sleepers->add(start + std::min(duration, Instant::max() - start), [wake](bool hasEnded) {
                if (hasEnded)
                    wake.fail(std::make_exception_ptr(CancellationError()));
                else
                    wake.resume();
            });
        try {
            co_await wake;
        } catch (const CancellationError&) {
            sleepers->remove(ticket);
            throw;
        }
    } else {
        wake.resume();
        co_await wake;
    }
    if (cancellation.stop_requested())
        throw CancellationError();
}

Clock::Ticket Clock::addAlarm(Instant deadline, std::function<void()> ring) {
    return sleepers_->add(deadline, [ring = std::move(ring)](bool hasEnded) {
        if (!hasEnded)
            ring();
    });
}

void Clock::removeAlarm(const Ticket& ticket) {
    sleepers_->remove(ticket);
}

std::size_t Clock::sleeperCount() const {
    return sleepers_->count();
}

std::optional<Instant> Clock::nextDeadline() const {
    return sleepers_->nextDeadline();
}

void Clock::wakeDueSleepers() {
    sleepers_->wakeUpTo(now());
}

} // namespace lyrewave
