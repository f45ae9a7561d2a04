#include "LyrewaveKit/LastFm/LastFmRateSchedule.h"

#include <algorithm>
#include <cstdlib>

namespace lyrewave {

LastFmRateSchedule::LastFmRateSchedule(std::int64_t limit, Duration window, std::int64_t queueCapacity)
    : limit_(limit), window_(window), queueCapacity_(queueCapacity) {
    if (limit < 1 || queueCapacity < 0)
        std::abort();
}

std::optional<Instant> LastFmRateSchedule::reserve(Instant now) {
    std::erase_if(reserved_, [&](Instant slot) { return slot + window_ <= now; });
    Instant candidate = now;
    const auto count = static_cast<std::int64_t>(reserved_.size());
    if (count >= limit_) {
        const Instant bound = reserved_[static_cast<std::size_t>(count - limit_)] + window_;
        candidate = std::max(candidate, bound);
    }
    if (candidate > now && waitingCount(now) >= queueCapacity_)
        return std::nullopt;
    reserved_.push_back(candidate);
    return candidate;
}

std::int64_t LastFmRateSchedule::waitingCount(Instant now) const {
    return std::ranges::count_if(reserved_, [&](Instant slot) { return slot > now; });
}

} // namespace lyrewave
