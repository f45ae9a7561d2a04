/*
 * Decides which bus name stands for a player. A configured name wins outright; otherwise Music's
 * name is chosen from running names by what has been noted of their playback. notePlayback and
 * noteQuit update those notes and then have rechoose pick again and signal observers if the choice
 * differs, while resolve makes the same choice from a list its caller supplies. Both store the
 * result in pinnedMusic_, which later choices and activationName read. The mutex is not recursive,
 * so it is released before any step that locks it again or calls observers.
 */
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
    // An exact match wins over an instance, even when the instance comes earlier in the list.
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
    // Never deleted, so references to it stay valid even while other static objects are destroyed
    // at exit.
    static MprisPlayerNames* const names = new MprisPlayerNames(playerDefaults());
    return *names;
}

std::optional<std::string> MprisPlayerNames::configured(PlayerType player) const {
    if (player == PlayerType::spotify)
        return spotifySetting.read(defaults_).value_or(std::string(spotifyDefault));
    return appleMusicSetting.read(defaults_);
}

std::vector<std::string> MprisPlayerNames::musicCandidates(const std::vector<std::string>& running) const {
    // Dereferencing is sound because the Spotify branch of configured falls back to a default and
    // so always has a value.
    const std::string spotify = *configured(PlayerType::spotify);
    std::vector<std::string> candidates;
    for (const std::string& name : running)
        if (name.starts_with(MprisNames::prefix) && !MprisNames::isInstanceOf(name, spotify) &&
            !MprisNames::isInstanceOf(name, proxyName))
            candidates.push_back(name);
    return candidates;
}

std::string MprisPlayerNames::chooseMusic(const std::vector<std::string>& candidates) const {
    const auto noted = [&](const std::string& name) {
        const auto found = playback_.find(name);
        return found == playback_.end() ? Playback() : found->second;
    };
    const std::string* newest = nullptr;
    std::uint64_t since = 0;
    // Notes are numbered upwards, so the highest start is the latest: with A started at 1 and B at
    // 2, B is chosen. If B then pauses, A takes over, as it still plays.
    for (const std::string& name : candidates)
        if (const auto started = noted(name).playingSince; started && *started >= since) {
            newest = &name;
            since = *started;
        }
    if (newest)
        return *newest;
    if (pinnedMusic_ && std::ranges::find(candidates, *pinnedMusic_) != candidates.end())
        return *pinnedMusic_;
    // Nobody plays and the earlier choice is gone. The first sorted name stands unless some
    // candidate has played, since lastPlayed must exceed 0 to replace it. min_element needs the
    // list to be non-empty.
    const std::string* latest = &*std::ranges::min_element(candidates);
    std::uint64_t played = 0;
    for (const std::string& name : candidates)
        if (noted(name).lastPlayed > played) {
            latest = &name;
            played = noted(name).lastPlayed;
        }
    return *latest;
}

std::optional<std::string> MprisPlayerNames::resolve(PlayerType player,
                                                     const std::vector<std::string>& running) {
    // A configured name that does not run gives none; no other player takes its place, and
    // pinnedMusic_ stays as it was.
    if (const auto name = configured(player))
        return matching(*name, running);
    const std::vector<std::string> candidates = musicCandidates(running);
    if (candidates.empty())
        return std::nullopt;
    const std::scoped_lock lock(mutex_);
    pinnedMusic_ = chooseMusic(candidates);
    return pinnedMusic_;
}

void MprisPlayerNames::notePlayback(const std::string& name, bool isPlaying) {
    {
        const std::scoped_lock lock(mutex_);
        const auto [entry, isNew] = playback_.try_emplace(name);
        Playback& playback = entry->second;
        // A repeated state is dropped, so a player that reports "playing" twice does not overtake
        // one that started after it. A new name goes on even when silent, because it adds a
        // candidate.
        if (isPlaying == playback.playingSince.has_value() && !isNew)
            return;
        // Starting and stopping both count. If A starts (1), B starts (2), A pauses (3) and B
        // pauses (4), then B has the higher lastPlayed. A new silent player takes no number and
        // keeps 0.
        if (isPlaying || playback.playingSince)
            playback.lastPlayed = ++notes_;
        playback.playingSince = isPlaying ? std::optional(notes_) : std::nullopt;
    }
    // Called after the block has released the mutex, which rechoose locks itself.
    rechoose();
}

void MprisPlayerNames::noteQuit(const std::string& name) {
    {
        const std::scoped_lock lock(mutex_);
        // Erasing also forgets when the name last played, so a player that comes back starts from
        // 0. A name never noted changes nothing.
        if (playback_.erase(name) == 0)
            return;
    }
    rechoose();
}

void MprisPlayerNames::rechoose() {
    if (configured(PlayerType::appleMusic))
        return;
    std::vector<std::string> noted;
    {
        const std::scoped_lock lock(mutex_);
        for (const auto& [name, playback] : playback_)
            noted.push_back(name);
    }
    // Filtered from a copy of the names, so the defaults are read without holding the lock.
    const std::vector<std::string> candidates = musicCandidates(noted);
    {
        const std::scoped_lock lock(mutex_);
        std::optional<std::string> choice;
        if (!candidates.empty())
            choice = chooseMusic(candidates);
        // Compared with told_ and not with pinnedMusic_, because resolve can change the latter
        // without telling observers.
        if (choice == told_)
            return;
        told_ = choice;
        // Without a running candidate the last choice stays, as the name to open the player by.
        if (choice)
            pinnedMusic_ = std::move(choice);
    }
    // Sent with the lock released, so that an observer may call resolve or activationName, which
    // take it.
    musicChoiceChanged_.send();
}

Subscription MprisPlayerNames::observeMusicChoice(std::function<void()> observer) const {
    return musicChoiceChanged_.observe([observer = std::move(observer)] { observer(); });
}

std::optional<std::string> MprisPlayerNames::activationName(PlayerType player) const {
    if (auto name = configured(player))
        return name;
    const std::scoped_lock lock(mutex_);
    return pinnedMusic_;
}

Duration MprisPlayerNames::callTimeout() const {
    const double seconds = callTimeoutSetting.read(defaults_);
    // Accepts more than 0 and up to 600 seconds: 0.5 is kept, while 0, 601 and NaN give 5 seconds.
    // The bounds also keep the conversion below from overflowing.
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 600)
        return 5s;
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

} // namespace lyrewave
