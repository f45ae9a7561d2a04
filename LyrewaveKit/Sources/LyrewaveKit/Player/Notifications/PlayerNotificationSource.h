#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Base/Subscription.h"
#include "Platform/Desktop/Mpris/MprisMetadata.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace lyrewave {

class MprisPlayerNames;

/// One player's notifications, made in this process from the playback that the MPRIS layer follows on
/// the bus name that stands for the player (`MprisPlayerNames`), so that nobody else can post one. Each
/// change of the track or the playback state is handed on once, with the whole playback as it then stands;
/// other properties, and the player quitting, hand on nothing. Who reads it as the player's notification
/// makes its userInfo (`MprisTrackFields::userInfo`).
/// When Music's role passes from one running name to another, the new one's playback is handed on once
/// read.
///
/// Made, used and destroyed on the main thread; the handler is called there, never from within this class's
/// own calls.
class PlayerNotificationSource {
public:
    using Handler = std::function<void(const MprisPlayback& playback)>;

    PlayerNotificationSource(PlayerType player, Handler handler, MprisPlayerNames& names);
    PlayerNotificationSource(const PlayerNotificationSource&) = delete;
    PlayerNotificationSource& operator=(const PlayerNotificationSource&) = delete;
    ~PlayerNotificationSource();

    /// The bus name followed now; none while the player does not run.
    [[nodiscard]] const std::optional<std::string>& busName() const { return observed_; }

private:
    void nameChanged(const std::string& name, const std::string& owner);
    void follow(std::optional<std::string> name);

    PlayerType player_;
    Handler handler_;
    MprisPlayerNames& names_;
    std::set<std::string> running_;
    std::optional<std::string> observed_;
    Subscription observation_;
    Subscription names_watch_;
    Subscription choice_;
};

} // namespace lyrewave
