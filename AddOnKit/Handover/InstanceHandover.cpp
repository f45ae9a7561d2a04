/*
 * Polls the list of running copies until the ones that matter are gone, and reports how the wait
 * ended. run() goes by age and may ask older copies to terminate; waitForOthers() goes by process
 * id alone and only waits. Both pass their arguments by value into a coroutine, whose frame keeps
 * them alive across the sleeps, except the clock, which is held by reference. Time is counted in
 * slept intervals, so the interval must be above zero or the waits never run out.
 */
#include "AddOnKit/Handover/InstanceHandover.h"

#include <algorithm>
#include <limits>

namespace lyrewave::InstanceHandover {

namespace {

using ClockRef = std::reference_wrapper<Clock>;

/// Sleeps one interval; false when the task was cancelled.
Task<bool> pause(ClockRef clock, Duration interval) {
    // Only cancellation becomes false; another exception from the clock passes on to whoever
    // awaits the task.
    try {
        co_await clock.get().sleep(interval);
        co_return true;
    } catch (const CancellationError&) {
        co_return false;
    }
}

double launchKey(const RunningCopy& copy) {
    // Minus infinity sorts before every real date, and two missing dates compare equal, which
    // leaves the choice to the process id.
    return copy.launchDate ? copy.launchDate->secondsSince1970 : -std::numeric_limits<double>::infinity();
}

} // namespace

bool Outcome::keepsThisCopy() const {
    // Names only the outcomes that refuse, so OldestCopy counts as true although newer copies run,
    // as would any alternative added later.
    return !std::holds_alternative<TimedOut>(*this) &&
           !std::holds_alternative<StillRunningAfterTermination>(*this);
}

bool isOlder(const RunningCopy& a, const RunningCopy& b) {
    // Copies that see the same dates and ids agree on the order, so two of them never each take
    // the other for the older. With equal dates, process 7 is older than 9.
    if (launchKey(a) != launchKey(b))
        return launchKey(a) < launchKey(b);
    return a.pid < b.pid;
}

std::vector<pid_t> olderCopies(const RunningCopy& me, const std::vector<RunningCopy>& copies) {
    std::vector<pid_t> older;
    for (const RunningCopy& copy : copies)
        if (copy.pid != me.pid && isOlder(copy, me))
            older.push_back(copy.pid);
    return older;
}

namespace {

Task<Outcome> handOver(RunningCopy me, ListCopies runningCopies,
                       std::function<void(const std::vector<pid_t>&)> terminate, ClockRef clock,
                       Duration timeout, Duration interval, Duration grace) {
    std::vector<RunningCopy> others = runningCopies();
    std::erase_if(others, [&](const RunningCopy& copy) { return copy.pid == me.pid; });
    if (others.empty())
        co_return Alone{};
    if (std::ranges::none_of(others, [&](const RunningCopy& copy) { return isOlder(copy, me); })) {
        std::vector<pid_t> newer;
        newer.reserve(others.size());
        for (const RunningCopy& copy : others)
            newer.push_back(copy.pid);
        co_return OldestCopy{std::move(newer)};
    }

    // The waited time is the sum of the intervals slept, not a clock reading, so that the number of looks
    // is fixed: with 10 s and 0.25 s, 41 looks, the last at exactly 10 s.
    Duration waited{};
    std::vector<pid_t> older;
    for (bool isFirstLook = true;; isFirstLook = false) {
        older = olderCopies(me, runningCopies());
        if (older.empty()) {
            // The older copies seen in the first list have gone before any sleep, so there is no
            // wait to report.
            if (isFirstLook)
                co_return Alone{};
            co_return OthersExited{waited};
        }
        // The limit is tested before the sleep, so an interval that doesn't divide it overshoots:
        // 1 s in steps of 0.4 s gives a last look at 1.2 s.
        if (waited >= timeout || !co_await pause(clock, interval))
            break;
        waited += interval;
    }

    terminate(older);
    // The first look follows the request at once. With 2 s and 0.25 s there are up to 9 looks, and
    // the request is not repeated.
    for (Duration graceTime{};; graceTime += interval) {
        std::vector<pid_t> remaining = olderCopies(me, runningCopies());
        if (remaining.empty())
            co_return Terminated{std::move(older)};
        if (graceTime >= grace || !co_await pause(clock, interval))
            co_return StillRunningAfterTermination{std::move(remaining)};
    }
}

Task<Outcome> waitFor(pid_t pid, std::function<std::vector<pid_t>()> runningPIDs, ClockRef clock,
                      Duration timeout, Duration interval) {
    const auto others = [&] {
        std::vector<pid_t> listed = runningPIDs();
        std::erase(listed, pid);
        return listed;
    };
    std::vector<pid_t> remaining = others();
    if (remaining.empty())
        co_return Alone{};
    // A timeout of 0 skips the loop and reports the first look. A cancelled sleep also ends in
    // TimedOut, with the copies seen at the latest look.
    for (Duration waited{}; waited < timeout;) {
        if (!co_await pause(clock, interval))
            break;
        waited += interval;
        remaining = others();
        if (remaining.empty())
            co_return OthersExited{waited};
    }
    co_return TimedOut{std::move(remaining)};
}

} // namespace

Task<Outcome> run(RunningCopy me, ListCopies runningCopies,
                  std::function<void(const std::vector<pid_t>&)> terminate, Clock& clock, Duration timeout,
                  Duration interval, Duration grace) {
    return handOver(me, std::move(runningCopies), std::move(terminate), clock, timeout, interval, grace);
}

Task<Outcome> waitForOthers(pid_t pid, std::function<std::vector<pid_t>()> runningPIDs, Clock& clock,
                            Duration timeout, Duration interval) {
    return waitFor(pid, std::move(runningPIDs), clock, timeout, interval);
}

} // namespace lyrewave::InstanceHandover
