/*
 * A state machine in which the current state decides which signals count. Launch requests and
 * found processes set the state directly, while signals move it towards Exited, from where only
 * those two setters lead out. The two queries read the state against the caller's clock and never
 * change it, so a launch that times out stays in Launching until something else replaces it.
 */
#include "LyrewaveKit/Family/HelperProcess/HelperExitTracker.h"

#include "Platform/Base/Overloaded.h"

namespace lyrewave {

void HelperExitTracker::launchRequested(Date at) {
    state_ = Launching{at};
}

void HelperExitTracker::helperFound(pid_t pid, bool watched) {
    state_ = watched ? State(Watching{pid}) : State(Unwatched{pid});
}

HelperExitTracker::Outcome HelperExitTracker::signal(const Signal& signal) {
    // The visit below runs on a copy of the state, so this assignment does not destroy the
    // alternative that the running handler refers to.
    const auto change = [this](State next, Outcome outcome) {
        state_ = next;
        return outcome;
    };
    const auto* const watchFired = std::get_if<WatchFired>(&signal);
    const auto* const workspaceExit = std::get_if<WorkspaceExit>(&signal);
    const bool isQuitNotice = std::holds_alternative<QuitNotice>(signal);

    return std::visit(Overloaded{
                          [&](const Launching&) {
                              // Until the helper is found, exit reports and quit notices are
                              // dropped, since they may belong to the previous process.
                              return std::holds_alternative<LaunchFailed>(signal)
                                         ? change(Exited{}, Outcome::exited)
                                         : Outcome::ignore;
                          },
                          [&](const Watching& watching) {
                              // Comparing ids discards a late firing for an earlier process.
                              return watchFired && watchFired->pid == watching.pid
                                         ? change(Exited{}, Outcome::exited)
                                         : Outcome::ignore;
                          },
                          [&](const Unwatched& unwatched) {
                              // The report itself proves the exit, so the state skips ExitNoticed
                              // and no confirmedGone follows.
                              if (workspaceExit && workspaceExit->pid == unwatched.pid)
                                  return change(Exited{}, Outcome::exited);
                              // The id is kept so that only a report for this same process can
                              // confirm the exit.
                              if (isQuitNotice)
                                  return change(ExitNoticed{unwatched.pid}, Outcome::exited);
                              return Outcome::ignore;
                          },
                          [&](const ExitNoticed& noticed) {
                              // A notice taken in the Unknown state carries no id, so the first
                              // termination report confirms it, whatever its process.
                              return workspaceExit && (!noticed.pid || *noticed.pid == workspaceExit->pid)
                                         ? change(Exited{}, Outcome::confirmedGone)
                                         : Outcome::ignore;
                          },
                          [&](const Unknown&) {
                              if (workspaceExit)
                                  return change(Exited{}, Outcome::exited);
                              if (isQuitNotice)
                                  return change(ExitNoticed{}, Outcome::exited);
                              return Outcome::ignore;
                          },
                          [](const Exited&) { return Outcome::ignore; },
                      },
                      State(state_));
}

std::optional<bool> HelperExitTracker::isRunning(Date at) const {
    // A launch at 100 answers true up to, but not including, 105, and nothing from then on.
    if (const auto* const launching = std::get_if<Launching>(&state_))
        return at - launching->since < launchTimeout ? std::optional(true) : std::nullopt;
    if (std::holds_alternative<Watching>(state_))
        return true;
    if (std::holds_alternative<Exited>(state_))
        return false;
    return std::nullopt;
}

bool HelperExitTracker::adoptsFromRunningList(Date at) const {
    // The exact negation of the test in isRunning, so adoption begins at the moment that answer
    // turns to nothing.
    if (const auto* const launching = std::get_if<Launching>(&state_))
        return !(at - launching->since < launchTimeout);
    return std::holds_alternative<Unknown>(state_);
}

} // namespace lyrewave
