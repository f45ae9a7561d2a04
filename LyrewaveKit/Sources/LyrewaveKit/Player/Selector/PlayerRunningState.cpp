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
    const auto [music, spotify] = flagsFromNames();
    appleMusicRunning_.set(music);
    spotifyRunning_.set(spotify);
    watch_ = MprisPlayers::watch(
        [this](const std::string& name, const std::string& owner) { nameChanged(name, owner); });
    log.info("PlayerRunningState initialized: Music=%{bool}d, Spotify=%{bool}d", music, spotify);
}

std::pair<bool, bool> PlayerRunningState::flagsFromNames() {
    const std::vector<std::string> running(running_.begin(), running_.end());
    return {names_.resolve(PlayerType::appleMusic, running).has_value(),
            names_.resolve(PlayerType::spotify, running).has_value()};
}

void PlayerRunningState::nameChanged(const std::string& name, const std::string& owner) {
    if (owner.empty())
        running_.erase(name);
    else
        running_.insert(name);
    const auto [music, spotify] = flagsFromNames();
    update(music, spotify);
}

void PlayerRunningState::update(bool isMusicRunning, bool isSpotifyRunning) {
    const bool wasMusicRunning = appleMusicRunning_.get();
    const bool wasSpotifyRunning = spotifyRunning_.get();
    appleMusicRunning_.set(isMusicRunning);
    spotifyRunning_.set(isSpotifyRunning);
    if (isMusicRunning && !wasMusicRunning)
        log.info("Apple Music launched");
    if (!isMusicRunning && wasMusicRunning)
        log.info("Apple Music terminated");
    if (isSpotifyRunning && !wasSpotifyRunning)
        log.info("Spotify launched");
    if (!isSpotifyRunning && wasSpotifyRunning)
        log.info("Spotify terminated");
    if (wasMusicRunning && !isMusicRunning)
        terminated_.send(PlayerType::appleMusic);
    if (wasSpotifyRunning && !isSpotifyRunning)
        terminated_.send(PlayerType::spotify);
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
    running_.clear();
    for (std::string& name : MprisPlayers::runningAndWait(names_.callTimeout()))
        running_.insert(std::move(name));
    const auto [music, spotify] = flagsFromNames();
    const bool oldMusic = appleMusicRunning_.get();
    const bool oldSpotify = spotifyRunning_.get();
    if (music == oldMusic && spotify == oldSpotify)
        log.debug("refresh() confirmed running state unchanged: Music=%{bool}d, Spotify=%{bool}d", music,
                  spotify);
    else
        log.info("refresh() changed running state: Music=%{bool}d->%{bool}d, Spotify=%{bool}d->%{bool}d",
                 oldMusic, music, oldSpotify, spotify);
    update(music, spotify);
}

} // namespace lyrewave
