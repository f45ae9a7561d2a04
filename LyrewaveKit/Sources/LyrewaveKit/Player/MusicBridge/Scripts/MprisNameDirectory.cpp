#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisNameDirectory.h"

#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "Platform/Async/Executor.h"
#include "Platform/Desktop/Mpris/MprisNames.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "Platform/Desktop/Mpris/MprisPlayers.h"

namespace lyrewave {

namespace {

const std::string playerInterface(MprisNames::playerInterface);

bool isPlaying(const MprisValue& status) {
    return status.text() == "Playing";
}

} // namespace

MprisNameDirectory& MprisNameDirectory::shared() {
    static MprisNameDirectory* const directory = new MprisNameDirectory(MprisPlayerNames::shared());
    return *directory;
}

MprisNameDirectory::MprisNameDirectory(MprisPlayerNames& names) : playerNames_(names) {
    mainExecutor()->post([this] {
        // The players that run now come first, so that the list is whole from the first answer on.
        auto running = MprisPlayers::runningAndWait();
        {
            const std::scoped_lock lock(mutex_);
            running_.insert(running.begin(), running.end());
            isKnown_ = true;
        }
        watch_ = MprisPlayers::watch(
            [this](const std::string& name, const std::string& owner) { nameChanged(name, owner); });
    });
}

void MprisNameDirectory::nameChanged(const std::string& name, const std::string& owner) {
    {
        const std::scoped_lock lock(mutex_);
        if (owner.empty())
            running_.erase(name);
        else
            running_.insert(name);
    }
    if (owner.empty()) {
        followed_.erase(name);
        playerNames_.noteQuit(name);
    } else if (!followed_.contains(name)) {
        follow(name);
    }
}

void MprisNameDirectory::follow(const std::string& name) {
    const MprisPlayer player(name, playerNames_.callTimeout());
    Followed& followed = followed_[name];
    // Until its state is read, a new player counts as one that does not play.
    playerNames_.notePlayback(name, false);
    followed.observation = player.observe(
        playerInterface,
        {.onOwner =
             [this, name, player](const std::string& owner) {
                 if (owner.empty())
                     return;
                 followed_[name].reading = spawn(mainExecutor(), [this, name, player]() -> Task<> {
                     try {
                         playerNames_.notePlayback(
                             name, isPlaying(co_await player.get(playerInterface, "PlaybackStatus")));
                     } catch (const MprisError&) {
                         // A player without a state plays nothing that it tells of.
                     }
                 });
             },
         .onChange =
             [this, name](const MprisChange& change) {
                 if (const auto status = change.changed.find("PlaybackStatus");
                     status != change.changed.end())
                     playerNames_.notePlayback(name, isPlaying(status->second));
             }});
}

std::optional<std::vector<std::string>> MprisNameDirectory::running() const {
    const std::scoped_lock lock(mutex_);
    if (!isKnown_)
        return std::nullopt;
    return std::vector<std::string>(running_.begin(), running_.end());
}

} // namespace lyrewave
