#pragma once

#include <set>
#include <variant>
#include <vector>

#include <sys/types.h>

namespace lyrewave {

/// The decisions of a helper that lives only as long as the main app: it keeps the set of main-app
/// processes that it watches and, from the running main-app processes that its owner lists, decides
/// whether to go on, look again shortly or quit. Once it decided to quit, it decides nothing more.
class MainAppExitWatch {
public:
    /// How many looks at start may find no main app before the helper quits.
    static constexpr int startupLookupRetries = 3;
    static constexpr double startupRetryInterval = 1.0;

    /// Go on; start watching these processes, in ascending order (perhaps none).
    struct KeepRunning {
        std::vector<pid_t> newlyWatched;
        bool operator==(const KeepRunning&) const = default;
    };
    struct LookAgain {
        double after = 0;
        bool operator==(const LookAgain&) const = default;
    };
    struct Quit {
        bool operator==(const Quit&) const = default;
    };
    struct Decision : std::variant<KeepRunning, LookAgain, Quit> {
        using variant::variant;
    };

    [[nodiscard]] const std::set<pid_t>& watched() const { return watched_; }
    [[nodiscard]] bool quitDecided() const { return quitDecided_; }

    /// One look at start; `attempt` counts the looks from 0.
    Decision start(const std::vector<pid_t>& runningPIDs, int attempt);

    /// A watched process's exit watch fired. An id that is not watched changes nothing.
    Decision processExited(pid_t pid, const std::vector<pid_t>& runningPIDs);

    /// A termination that was reported some other way: the running list is looked at even when the id
    /// was never watched.
    Decision terminationNoticed(pid_t pid, const std::vector<pid_t>& runningPIDs);

    /// The process could not be watched after all.
    void couldNotWatch(pid_t pid) { watched_.erase(pid); }

private:
    Decision ended(pid_t pid, const std::vector<pid_t>& runningPIDs, bool needsWatched);

    std::set<pid_t> watched_;
    bool quitDecided_ = false;
};

} // namespace lyrewave
