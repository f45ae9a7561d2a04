/*
 * Counts quick exits in a row and turns the count into a delay or a refusal; each launch must be
 * recorded for its uptime to be judged.
 */
#include "LyrewaveKit/Family/HelperProcess/HelperRelaunchPolicy.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {

void HelperRelaunchPolicy::recordLaunch(Date at) {
    lastLaunchAt_ = at;
}

void HelperRelaunchPolicy::reset() {
    consecutiveQuickExits_ = 0;
    lastLaunchAt_.reset();
}

HelperRelaunchPolicy::Decision HelperRelaunchPolicy::helperExited(Date at, bool gateOpen) {
    if (!gateOpen)
        return Ignore{};
    // Without a recorded launch, a streak goes on but none starts.
    const bool isQuick = lastLaunchAt_ ? at - *lastLaunchAt_ < stableUptime : consecutiveQuickExits_ > 0;
    consecutiveQuickExits_ = isQuick ? consecutiveQuickExits_ + 1 : 0;
    // Cleared so that a second exit report is not measured against the same launch.
    lastLaunchAt_.reset();
    if (consecutiveQuickExits_ > maxConsecutiveQuickExits)
        return GiveUp{};
    // Streaks of 1, 2 and 5 wait 1, 2 and 16 seconds; the max keeps a streak of 0 from halving the
    // delay.
    return Relaunch{baseDelay * std::exp2(std::max(consecutiveQuickExits_ - 1, 0))};
}

bool HelperRelaunchPolicy::shouldWaitForExit(bool gateOpen, bool helperRunning, int waitsSoFar) {
    return gateOpen && helperRunning && waitsSoFar < maxExitWaits;
}

} // namespace lyrewave
