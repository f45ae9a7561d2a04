/*
 * Keeps one deadline per burst: `request` sets or moves it, and `poll` reports the time left or
 * ends the burst.
 */
#include "LyrewaveKit/Widget/Gates/WidgetReloadCoalescer.h"

#include <algorithm>

namespace lyrewave {

double WidgetReloadCoalescer::request(Date now) {
    const Date first = firstRequestAt_.value_or(now);
    firstRequestAt_ = first;
    // Requests at 0, 1 and 2 s give deadlines of 1.25, 2.25 and 3 s.
    deadline_ = std::min(now + quietPeriod, first + maximumDelay);
    const double wait = *deadline_ - now;
    return wait > 0 ? wait : 0;
}

WidgetReloadCoalescer::PollResult WidgetReloadCoalescer::poll(Date now) {
    if (!deadline_)
        return PollResult::idle();
    if (const double remaining = *deadline_ - now; remaining > 0)
        return PollResult::wait(remaining);
    deadline_.reset();
    firstRequestAt_.reset();
    return PollResult::fire();
}

} // namespace lyrewave
