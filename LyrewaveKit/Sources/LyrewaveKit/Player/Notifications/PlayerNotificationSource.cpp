/*
 * Keeps one playback observation on the bus name that currently stands for a player. Names
 * appearing or vanishing update running_, and both that and a changed Music choice resolve the
 * name again and pass it to follow, which swaps the observation.
 */
#include "LyrewaveKit/Player/Notifications/PlayerNotificationSource.h"

#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "Platform/Desktop/Mpris/MprisPlayers.h"

namespace lyrewave {

PlayerNotificationSource::PlayerNotificationSource(PlayerType player, Handler handler,
                                                   MprisPlayerNames& names)
    : player_(player), handler_(std::move(handler)), names_(names) {
    names_watch_ = MprisPlayers::watch(
        [this](const std::string& name, const std::string& owner) { nameChanged(name, owner); });
    if (player_ == PlayerType::appleMusic)
        choice_ = names_.observeMusicChoice([this] {
            follow(names_.resolve(player_, std::vector<std::string>(running_.begin(), running_.end())));
        });
}

// Members are destroyed in reverse order, so the subscriptions, whose callbacks use this object,
// end before running_ and observed_ do.
PlayerNotificationSource::~PlayerNotificationSource() = default;

void PlayerNotificationSource::nameChanged(const std::string& name, const std::string& owner) {
    // An empty owner means that the name has left the bus.
    if (owner.empty())
        running_.erase(name);
    else
        running_.insert(name);
    follow(names_.resolve(player_, std::vector<std::string>(running_.begin(), running_.end())));
}

void PlayerNotificationSource::follow(std::optional<std::string> name) {
    if (name == observed_)
        return;
    // Another player takes over the role: its state is news, which its own signals told before it was
    // followed.
    const bool isHandover = observed_ && name;
    // isHandover had to be computed before this overwrites the old name: from none to a name it is
    // false, from one name to another true.
    observed_ = std::move(name);
    observation_.reset();
    if (!observed_)
        return;
    observation_ =
        MprisPlayer(*observed_, names_.callTimeout())
            .followPlayback([this](const MprisPlayback& playback) { handler_(playback); }, isHandover);
}

} // namespace lyrewave
