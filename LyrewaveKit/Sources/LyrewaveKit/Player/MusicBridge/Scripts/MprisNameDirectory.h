#pragma once

#include "Platform/Async/Spawn.h"
#include "Platform/Base/Subscription.h"
#include "Platform/Desktop/Mpris/MprisValue.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lyrewave {

class MprisPlayerNames;

/// The media players that run, and whether each plays a track, followed from the main thread's loop for the
/// life of the process, so that a bridge need not ask the bus before each call and Music's default goes to
/// the player that plays. What it learns of the players' states it tells `MprisPlayerNames::shared()`.
/// `running` is safe on any thread.
class MprisNameDirectory {
public:
    /// Starts following on the main thread the first time it is used.
    [[nodiscard]] static MprisNameDirectory& shared();

    /// The running names, sorted, once the bus has told them; none before.
    [[nodiscard]] std::optional<std::vector<std::string>> running() const;

private:
    explicit MprisNameDirectory(MprisPlayerNames& names);

    void nameChanged(const std::string& name, const std::string& owner);
    void follow(const std::string& name);
    /// Takes what a player told or gave of its state and track.
    void changed(const std::string& name, const MprisMap& properties);

    MprisPlayerNames& playerNames_;
    mutable std::mutex mutex_;
    std::set<std::string> running_;
    bool isKnown_ = false;
    Subscription watch_;
    /// Main thread: each running player's state, and its first reading.
    struct Followed {
        Subscription observation;
        ScopedTask reading;
        bool isPlaying = false;
        bool hasTrack = false;
    };
    std::map<std::string, Followed> followed_;
};

} // namespace lyrewave
