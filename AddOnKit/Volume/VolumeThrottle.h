#pragma once

#include "Platform/Async/Instant.h"

#include <optional>

namespace lyrewave {

/// Thins a stream of volumes to one per interval: the first value of a burst goes at once, the newest of
/// the rest waits for the interval's end. Holds no clock: the caller says what time it is.
class VolumeThrottle {
public:
    /// Twelve values a second.
    static constexpr Duration defaultInterval = 83'333'333ns;

    explicit VolumeThrottle(Duration interval = defaultInterval) : interval_(interval) {}

    /// The value to send now, or nothing when it has to wait for `deadline()`.
    [[nodiscard]] std::optional<int> offer(int value, Instant at);
    /// The waiting value, once its interval is over.
    [[nodiscard]] std::optional<int> fire(Instant at);
    /// When the waiting value may go; nothing when none waits.
    [[nodiscard]] std::optional<Instant> deadline() const;
    /// The newest value offered since the last flush, sent or not. Forgets what waits.
    [[nodiscard]] std::optional<int> flush();

private:
    [[nodiscard]] bool isTooEarly(Instant at) const { return !lastSend_ || at - *lastSend_ < interval_; }

    Duration interval_;
    std::optional<Instant> lastSend_;
    std::optional<int> pending_;
    std::optional<int> latest_;
};

} // namespace lyrewave
