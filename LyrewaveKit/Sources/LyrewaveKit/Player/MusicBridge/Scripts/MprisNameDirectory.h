#pragma once

#include "Platform/Base/Subscription.h"

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lyrewave {

/// The media players that run, followed from the main thread's loop for the life of the process, so that
/// a bridge need not ask the bus before each call. Safe on any thread.
class MprisNameDirectory {
public:
    /// Starts following on the main thread the first time it is used.
    [[nodiscard]] static MprisNameDirectory& shared();

    /// The running names, sorted, once the bus has told them; none before.
    [[nodiscard]] std::optional<std::vector<std::string>> running() const;

private:
    MprisNameDirectory();

    mutable std::mutex mutex_;
    std::set<std::string> names_;
    bool isKnown_ = false;
    Subscription watch_;
};

} // namespace lyrewave
