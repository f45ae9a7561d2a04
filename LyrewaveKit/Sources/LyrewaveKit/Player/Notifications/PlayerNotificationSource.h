#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/Subscription.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Desktop/Mpris/MprisValue.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace lyrewave {

class MprisPlayerNames;
struct MprisChange;

/// One player's notifications, made in this process from its PropertiesChanged on the bus name that
/// stands for it (`MprisPlayerNames`), so that nobody else can post one. When the name gains an owner, the
/// player's properties are read once; each change is merged in, and a property sent without its value is
/// read again. A change of `Metadata` or `PlaybackStatus` posts the whole userInfo once per signal, in the
/// form of the player's own notification ("com.apple.Music.playerInfo" or
/// "com.spotify.client.PlaybackStateChanged"). Other properties, and the player quitting, post nothing.
/// When Music's role passes from one running name to another, the new one's state is posted once read.
///
/// Made, used and destroyed on the main thread; the handler is called there, never from within this class's
/// own calls.
class PlayerNotificationSource {
public:
    using Handler = std::function<void(const PropertyList::Dictionary& userInfo)>;

    PlayerNotificationSource(PlayerType player, Handler handler, MprisPlayerNames& names);
    PlayerNotificationSource(const PlayerNotificationSource&) = delete;
    PlayerNotificationSource& operator=(const PlayerNotificationSource&) = delete;
    ~PlayerNotificationSource();

    /// The bus name followed now; none while the player does not run.
    [[nodiscard]] const std::optional<std::string>& busName() const { return observed_; }

private:
    void nameChanged(const std::string& name, const std::string& owner);
    void follow(std::optional<std::string> name);
    void ownerChanged(const std::string& owner);
    void changed(const MprisChange& change);
    void post();

    PlayerType player_;
    Handler handler_;
    MprisPlayerNames& names_;
    std::set<std::string> running_;
    std::optional<std::string> observed_;
    MprisMap properties_;
    Subscription observation_;
    Subscription names_watch_;
    Subscription choice_;
    /// The name followed now took over from another, and its first reading is posted.
    bool isHandover_ = false;
    ScopedTask reading_;
};

} // namespace lyrewave
