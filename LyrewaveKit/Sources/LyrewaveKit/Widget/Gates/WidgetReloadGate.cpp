/*
 * Remembers signature, position and time of the last granted reload, and holds one lock over check
 * and update.
 */
#include "LyrewaveKit/Widget/Gates/WidgetReloadGate.h"

#include <cmath>

namespace lyrewave {

bool WidgetReloadGate::shouldReload(const WidgetContentSignature& signature, Date now, double position) {
    const std::scoped_lock guard(lock_);
    if (lastSignature_ && *lastSignature_ == signature) {
        if (std::fabs(position - lastReloadPosition_) <= positionTolerance)
            return false;
        if (now - lastReloadAt_ < minimumInterval)
            return false;
    }
    // Refused calls leave the record alone, so small position changes add up against the last
    // reload.
    lastSignature_ = signature;
    lastReloadPosition_ = position;
    lastReloadAt_ = now;
    return true;
}

} // namespace lyrewave
