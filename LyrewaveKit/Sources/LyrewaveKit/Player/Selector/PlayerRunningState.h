#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Async/Observable.h"
#include "Platform/Async/Signal.h"
#include "Platform/Base/Subscription.h"

#include <set>
#include <string>
#include <vector>

namespace lyrewave {

class MprisPlayerNames;

/// Which of the two players run: those whose bus names (`MprisPlayerNames`) have an owner. A player that
/// crashes frees its name, so it counts as quit at once. Confined to the main thread; made on first use
/// and kept for the life of the process.
class PlayerRunningState {
public:
    [[nodiscard]] static PlayerRunningState& shared();

    explicit PlayerRunningState(MprisPlayerNames& names);
    PlayerRunningState(const PlayerRunningState&) = delete;
    PlayerRunningState& operator=(const PlayerRunningState&) = delete;

    /// Tell their observers only of a real change.
    [[nodiscard]] const Observable<bool>& appleMusicRunning() const { return appleMusicRunning_; }
    [[nodiscard]] const Observable<bool>& spotifyRunning() const { return spotifyRunning_; }

    [[nodiscard]] bool isRunning(PlayerType player) const;
    /// Music first.
    [[nodiscard]] std::vector<PlayerType> runningPlayers() const;

    /// Reads the running names from the bus again.
    void refresh();

    /// Called with a player that quit, after its flag went false.
    Subscription observeTermination(std::function<void(PlayerType)> observer) const {
        return terminated_.observe(std::move(observer));
    }

private:
    void nameChanged(const std::string& name, const std::string& owner);
    void update(bool isMusicRunning, bool isSpotifyRunning);
    [[nodiscard]] std::pair<bool, bool> flagsFromNames();

    MprisPlayerNames& names_;
    std::set<std::string> running_;
    Observable<bool> appleMusicRunning_{false};
    Observable<bool> spotifyRunning_{false};
    Signal<PlayerType> terminated_;
    Subscription watch_;
};

} // namespace lyrewave
