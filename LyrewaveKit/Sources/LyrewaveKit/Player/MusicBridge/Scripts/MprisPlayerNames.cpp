#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Desktop/Mpris/MprisNames.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {

namespace {

constexpr std::string_view proxyName = "org.mpris.MediaPlayer2.playerctld";

/// The name itself when it runs, else its first running instance.
std::optional<std::string> matching(const std::string& configured, const std::vector<std::string>& running) {
    if (std::ranges::find(running, configured) != running.end())
        return configured;
    for (const std::string& name : running)
        if (MprisNames::isInstanceOf(name, configured))
            return name;
    return std::nullopt;
}

} // namespace

Defaults playerDefaults() {
    const auto identifier = Bundle::main().identifier();
    if (identifier)
        if (auto domain = Defaults::domain(*identifier))
            return *domain;
    return *Defaults::domain("pl.brindlemoss.Lyrewave");
}

MprisPlayerNames& MprisPlayerNames::shared() {
    static MprisPlayerNames* const names = new MprisPlayerNames(playerDefaults());
    return *names;
}

std::optional<std::string> MprisPlayerNames::configured(PlayerType player) const {
    if (player == PlayerType::spotify)
        return spotifySetting.read(defaults_).value_or(std::string(spotifyDefault));
    return appleMusicSetting.read(defaults_);
}

std::optional<std::string> MprisPlayerNames::resolve(PlayerType player,
                                                     const std::vector<std::string>& running) {
    if (const auto name = configured(player))
        return matching(*name, running);
    const std::string spotify = *configured(PlayerType::spotify);
    const std::scoped_lock lock(mutex_);
    if (pinnedMusic_ && std::ranges::find(running, *pinnedMusic_) != running.end())
        return pinnedMusic_;
    std::vector<std::string> candidates;
    for (const std::string& name : running)
        if (name.starts_with(MprisNames::prefix) && !MprisNames::isInstanceOf(name, spotify) &&
            !MprisNames::isInstanceOf(name, proxyName))
            candidates.push_back(name);
    if (candidates.empty())
        return std::nullopt;
    pinnedMusic_ = *std::ranges::min_element(candidates);
    return pinnedMusic_;
}

std::optional<std::string> MprisPlayerNames::activationName(PlayerType player) const {
    if (auto name = configured(player))
        return name;
    const std::scoped_lock lock(mutex_);
    return pinnedMusic_;
}

Duration MprisPlayerNames::callTimeout() const {
    const double seconds = callTimeoutSetting.read(defaults_);
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 600)
        return 5s;
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

} // namespace lyrewave
