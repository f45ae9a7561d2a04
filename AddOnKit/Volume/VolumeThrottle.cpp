/*
 * Decides from the times passed in whether a value goes now or waits; a newer value replaces the
 * waiting one.
 */
#include "AddOnKit/Volume/VolumeThrottle.h"

#include <utility>

namespace lyrewave {

std::optional<int> VolumeThrottle::offer(int value, Instant at) {
    latest_ = value;
    // With 83 ms: 10 at 0 ms goes, 20 at 30 ms and 30 at 60 ms wait, then `fire` gives 30.
    if (lastSend_ && at - *lastSend_ < interval_) {
        pending_ = value;
        return std::nullopt;
    }
    lastSend_ = at;
    pending_.reset();
    return value;
}

std::optional<int> VolumeThrottle::fire(Instant at) {
    if (!pending_ || isTooEarly(at))
        return std::nullopt;
    lastSend_ = at;
    return std::exchange(pending_, std::nullopt);
}

std::optional<Instant> VolumeThrottle::deadline() const {
    if (!pending_ || !lastSend_)
        return std::nullopt;
    return *lastSend_ + interval_;
}

std::optional<int> VolumeThrottle::flush() {
    pending_.reset();
    return std::exchange(latest_, std::nullopt);
}

} // namespace lyrewave
