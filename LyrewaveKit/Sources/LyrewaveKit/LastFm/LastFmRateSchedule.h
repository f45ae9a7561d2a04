#pragma once

#include "Platform/Async/Instant.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace lyrewave {

/// A sliding-window admission rule: it gives each request the earliest instant at which it may go, never
/// more than `limit` of them within one `window`, and refuses a request at once when `queueCapacity` of
/// them already wait for a later instant. A reserved instant counts until it leaves the window, whatever
/// its request then does.
class LastFmRateSchedule {
public:
    /// A limit below 1 or a negative capacity stops the program.
    LastFmRateSchedule(std::int64_t limit, Duration window, std::int64_t queueCapacity);

    /// The instant reserved for a request made at `now`, which is `now` itself when it need not wait;
    /// nothing when the queue is full, and then nothing is reserved.
    [[nodiscard]] std::optional<Instant> reserve(Instant now);
    /// Reserved instants later than `now`.
    [[nodiscard]] std::int64_t waitingCount(Instant now) const;

    [[nodiscard]] std::int64_t limit() const { return limit_; }
    [[nodiscard]] Duration window() const { return window_; }
    [[nodiscard]] std::int64_t queueCapacity() const { return queueCapacity_; }

private:
    std::int64_t limit_;
    Duration window_;
    std::int64_t queueCapacity_;
    /// Ascending.
    std::vector<Instant> reserved_;
};

} // namespace lyrewave
