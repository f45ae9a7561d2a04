#include "LyrewaveKit/Player/Notifications/PlayerNotificationSource.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisTrackFields.h"
#include "Platform/Desktop/Mpris/MprisNames.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "Platform/Desktop/Mpris/MprisPlayers.h"

#include <algorithm>

namespace lyrewave {

namespace {
const std::string playerInterface(MprisNames::playerInterface);
} // namespace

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

PlayerNotificationSource::~PlayerNotificationSource() = default;

void PlayerNotificationSource::nameChanged(const std::string& name, const std::string& owner) {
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
    isHandover_ = observed_ && name;
    observed_ = std::move(name);
    observation_.reset();
    reading_.reset();
    properties_.clear();
    if (!observed_)
        return;
    observation_ =
        MprisPlayer(*observed_, names_.callTimeout())
            .observe(playerInterface, {.onOwner = [this](const std::string& owner) { ownerChanged(owner); },
                                       .onChange = [this](const MprisChange& change) { changed(change); }});
}

void PlayerNotificationSource::ownerChanged(const std::string& owner) {
    reading_.reset();
    properties_.clear();
    if (owner.empty())
        return;
    const MprisPlayer mpris(*observed_, names_.callTimeout());
    reading_ = spawn(mainExecutor(), [this, mpris]() -> Task<> {
        try {
            MprisMap seed = co_await mpris.getAll(playerInterface);
            // What changed while the read was under way is newer than what it read.
            for (auto& [property, value] : properties_)
                seed.insert_or_assign(property, std::move(value));
            properties_ = std::move(seed);
            if (std::exchange(isHandover_, false))
                post();
        } catch (const MprisError& error) {
            // It goes on from what its signals tell.
            KitLoggers::musicPlayerClient.debug("Cannot read the player's properties: %s", error);
        }
    });
}

void PlayerNotificationSource::changed(const MprisChange& change) {
    if (change.interface != playerInterface)
        return;
    for (const auto& [property, value] : change.changed)
        properties_.insert_or_assign(property, value);
    const auto matters = [](const std::string& property) {
        return property == "Metadata" || property == "PlaybackStatus";
    };
    const bool posts =
        std::ranges::any_of(change.changed, [&](const auto& entry) { return matters(entry.first); }) ||
        std::ranges::any_of(change.invalidated, matters);
    if (change.invalidated.empty()) {
        if (posts)
            post();
        return;
    }
    const MprisPlayer mpris(*observed_, names_.callTimeout());
    // Each read ends before the next signal is handled, so that posts keep their order.
    reading_ = spawn(mainExecutor(), [this, mpris, invalidated = change.invalidated, posts]() -> Task<> {
        for (const std::string& property : invalidated) {
            try {
                properties_.insert_or_assign(property, co_await mpris.get(playerInterface, property));
            } catch (const MprisError&) {
                properties_.erase(property);
            }
        }
        if (posts)
            post();
    });
}

void PlayerNotificationSource::post() {
    handler_(player_ == PlayerType::appleMusic ? MprisTrackFields::musicUserInfo(properties_)
                                               : MprisTrackFields::spotifyUserInfo(properties_));
}

} // namespace lyrewave
