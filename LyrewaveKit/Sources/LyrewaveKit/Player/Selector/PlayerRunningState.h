#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Async/Observable.h"
#include "Platform/Async/Signal.h"
#include "Platform/Base/Subscription.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lyrewave {

class MprisPlayerNames;

/// Which of the two players run: those whose bus names (`MprisPlayerNames`) have an owner. A player that
/// crashes frees its name, so it counts as quit at once. A name that comes to stand for a player is logged
/// as its launch, also while the player already runs under another name, and the name that stood for it
/// going as its termination. Confined to the main thread; made on first use and kept for the life of the
/// process.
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

    /// Reads the running names from the bus again. It logs whether the flags changed, and tells neither of
    /// launches nor of terminations: the bus does, when it gets to them.
    void refresh();

    /// Called with a player whose name went, after its flag was brought up to date.
    Subscription observeTermination(std::function<void(PlayerType)> observer) const {
        return terminated_.observe(std::move(observer));
    }

private:
    /// The names that stand for Music and Spotify among `running`.
    using Standing = std::pair<std::optional<std::string>, std::optional<std::string>>;

    void nameChanged(const std::string& name, const std::string& owner);
    [[nodiscard]] Standing standing(const std::set<std::string>& running);
    void setFlags(const Standing& standing);

    MprisPlayerNames& names_;
    std::set<std::string> running_;
    Observable<bool> appleMusicRunning_{false};
    Observable<bool> spotifyRunning_{false};
    Signal<PlayerType> terminated_;
    Subscription watch_;
};

} // namespace lyrewave
