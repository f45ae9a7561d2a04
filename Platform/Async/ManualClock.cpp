/*
 * Steps time through each deadline up to the end, waking sleepers at each.
 */
#include "Platform/Async/ManualClock.h"

namespace lyrewave {

void ManualClock::advance(Duration duration) {
    const Instant end = now() + duration;
    MainQueue::drain();
    do {
        // From 0 to 5 with a deadline at 3, it stops at 3, then 5. An overdue deadline never moves
        // time back.
        now_ = std::max(now(), std::min(nextDeadline().value_or(end), end));
        wakeDueSleepers();
        MainQueue::drain();
    } while (now() < end);
}

} // namespace lyrewave
