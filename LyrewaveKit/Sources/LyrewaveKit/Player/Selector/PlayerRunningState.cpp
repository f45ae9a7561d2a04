/*
 * Holds the set of bus names that have an owner and works out from it one running flag for each of
 * the two players. The constructor fills the set and then watches the bus; from then on
 * `nameChanged` edits the set one name at a time, while `refresh()` rebuilds it whole. Both end in
 * `standing()`, which resolves the set to the name that stands for each player, and `setFlags()`,
 * which publishes whether there is one.
 */
#include "LyrewaveKit/Player/Selector/PlayerRunningState.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "Platform/Desktop/Mpris/MprisPlayers.h"

namespace lyrewave {

namespace {
const Logger& log = KitLoggers::playerSelector;
} // namespace

PlayerRunningState& PlayerRunningState::shared() {
    static PlayerRunningState* const state = new PlayerRunningState(MprisPlayerNames::shared());
    return *state;
}

PlayerRunningState::PlayerRunningState(MprisPlayerNames& names) : names_(names) {
    for (std::string& name : MprisPlayers::runningAndWait(names_.callTimeout()))
        running_.insert(std::move(name));
    setFlags(standing(running_));
    // `watch_` is declared last and so destroyed first, before the members that this callback
    // reaches through `this`.
    watch_ = MprisPlayers::watch(
        [this](const std::string& name, const std::string& owner) { nameChanged(name, owner); });
    log.info("PlayerRunningState initialized: Music=%{bool}d, Spotify=%{bool}d", appleMusicRunning_.get(),
             spotifyRunning_.get());
}

PlayerRunningState::Standing PlayerRunningState::standing(const std::set<std::string>& running) {
    // A set iterates sorted and without duplicates, so the same running names reach `resolve` in
    // the same order however they came in.
    const std::vector<std::string> names(running.begin(), running.end());
    return {names_.resolve(PlayerType::appleMusic, names), names_.resolve(PlayerType::spotify, names)};
}

void PlayerRunningState::setFlags(const Standing& standing) {
    appleMusicRunning_.set(standing.first.has_value());
    spotifyRunning_.set(standing.second.has_value());
}

void PlayerRunningState::nameChanged(const std::string& name, const std::string& owner) {
    if (!owner.empty()) {
        running_.insert(name);
        const Standing now = standing(running_);
        setFlags(now);
        if (now.first == name)
            log.info("Apple Music launched");
        if (now.second == name)
            log.info("Spotify launched");
        return;
    }
    // What the name stood for while it ran, also when a refresh has found it gone already.
    running_.insert(name);
    // With one Spotify name running, `before.second` is that name; the erase then leaves nothing
    // to resolve, the flag falls, and only after that is the termination sent.
    const Standing before = standing(running_);
    running_.erase(name);
    setFlags(standing(running_));
    if (before.first == name) {
        log.info("Apple Music terminated");
        terminated_.send(PlayerType::appleMusic);
    }
    if (before.second == name) {
        log.info("Spotify terminated");
        terminated_.send(PlayerType::spotify);
    }
}

bool PlayerRunningState::isRunning(PlayerType player) const {
    return player == PlayerType::appleMusic ? appleMusicRunning_.get() : spotifyRunning_.get();
}

std::vector<PlayerType> PlayerRunningState::runningPlayers() const {
    std::vector<PlayerType> players;
    if (appleMusicRunning_.get())
        players.push_back(PlayerType::appleMusic);
    if (spotifyRunning_.get())
        players.push_back(PlayerType::spotify);
    return players;
}

void PlayerRunningState::refresh() {
    // Emptied rather than merged, so that a name whose owner has gone drops out.
    running_.clear();
    for (std::string& name : MprisPlayers::runningAndWait(names_.callTimeout()))
        running_.insert(std::move(name));
    const Standing now = standing(running_);
    const bool music = now.first.has_value();
    const bool spotify = now.second.has_value();
    // Read before `setFlags` overwrites them, else the comparison below could never find a change.
    const bool oldMusic = appleMusicRunning_.get();
    const bool oldSpotify = spotifyRunning_.get();
    if (music == oldMusic && spotify == oldSpotify)
        log.debug("refresh() confirmed running state unchanged: Music=%{bool}d, Spotify=%{bool}d", music,
                  spotify);
    else
        log.info("refresh() changed running state: Music=%{bool}d->%{bool}d, Spotify=%{bool}d->%{bool}d",
                 oldMusic, music, oldSpotify, spotify);
    setFlags(now);
}

} // namespace lyrewave
