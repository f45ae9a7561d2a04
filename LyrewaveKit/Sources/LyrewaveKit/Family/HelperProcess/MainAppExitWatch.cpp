/*
 * Keeps a set of process ids and answers Quit when it runs empty. A look at start fills the set;
 * later exits remove an id, add newly listed ones and return just those, so the owner does not
 * watch a process twice. After Quit, further calls get an empty KeepRunning.
 */
#include "LyrewaveKit/Family/HelperProcess/MainAppExitWatch.h"

namespace lyrewave {

MainAppExitWatch::Decision MainAppExitWatch::start(const std::vector<pid_t>& runningPIDs, int attempt) {
    if (quitDecided_)
        return KeepRunning{};
    watched_ = std::set(runningPIDs.begin(), runningPIDs.end());
    if (!watched_.empty())
        return KeepRunning{{watched_.begin(), watched_.end()}};
    // Attempts 0, 1 and 2 ask for another look; attempt 3 quits.
    if (attempt >= startupLookupRetries) {
        quitDecided_ = true;
        return Quit{};
    }
    return LookAgain{startupRetryInterval};
}

MainAppExitWatch::Decision MainAppExitWatch::processExited(pid_t pid, const std::vector<pid_t>& runningPIDs) {
    return ended(pid, runningPIDs, true);
}

MainAppExitWatch::Decision MainAppExitWatch::terminationNoticed(pid_t pid,
                                                                const std::vector<pid_t>& runningPIDs) {
    return ended(pid, runningPIDs, false);
}

MainAppExitWatch::Decision MainAppExitWatch::ended(pid_t pid, const std::vector<pid_t>& runningPIDs,
                                                   bool needsWatched) {
    if (quitDecided_)
        return KeepRunning{};
    // The erase comes first, so it happens for both callers. If a termination notice has already
    // removed the id, the exit watch firing later for it is ignored.
    if (watched_.erase(pid) == 0 && needsWatched)
        return KeepRunning{};
    // A process that is exiting may still be listed; it is not watched again.
    std::set<pid_t> fresh;
    for (const pid_t running : runningPIDs)
        if (running != pid && !watched_.contains(running))
            fresh.insert(running);
    watched_.insert(fresh.begin(), fresh.end());
    if (watched_.empty()) {
        quitDecided_ = true;
        return Quit{};
    }
    return KeepRunning{{fresh.begin(), fresh.end()}};
}

} // namespace lyrewave
