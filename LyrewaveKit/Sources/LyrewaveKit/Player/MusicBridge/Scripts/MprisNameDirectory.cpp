#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisNameDirectory.h"

#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "Platform/Async/Executor.h"
#include "Platform/Desktop/Mpris/MprisMetadata.h"
#include "Platform/Desktop/Mpris/MprisNames.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "Platform/Desktop/Mpris/MprisPlayers.h"

#include <algorithm>

namespace lyrewave {

namespace {
const std::string playerInterface(MprisNames::playerInterface);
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
    // Until its state is read, a new player counts as one that does not play.
    playerNames_.notePlayback(name, false);
    followed_[name].observation = player.observe(
        playerInterface,
        {.onOwner =
             [this, name, player](const std::string& owner) {
                 if (owner.empty())
                     return;
                 followed_[name].reading = spawn(mainExecutor(), [this, name, player]() -> Task<> {
                     try {
                         changed(name, co_await player.getAll(playerInterface));
                     } catch (const MprisError&) {
                         // A player without a state plays nothing that it tells of.
                     }
                 });
             },
         .onChange = [this, name](const MprisChange& change) { changed(name, change.changed); }});
}

void MprisNameDirectory::changed(const std::string& name, const MprisMap& properties) {
    const auto found = followed_.find(name);
    if (found == followed_.end())
        return;
    Followed& followed = found->second;
    if (const auto status = properties.find("PlaybackStatus"); status != properties.end())
        followed.isPlaying = status->second.text() == "Playing";
    if (const auto metadata = properties.find("Metadata"); metadata != properties.end()) {
        const MprisMap* fields = metadata->second.map();
        const auto track = fields ? std::optional(MprisMetadata::from(*fields)) : std::nullopt;
        followed.hasTrack =
            track && track->title && !track->title->empty() && track->artists &&
            std::ranges::any_of(*track->artists, [](const auto& artist) { return !artist.empty(); });
    }
    // A player that says it plays before it has read what it plays, a title and an artist as the player
    // clients need them, does not play yet.
    playerNames_.notePlayback(name, followed.isPlaying && followed.hasTrack);
}

std::optional<std::vector<std::string>> MprisNameDirectory::running() const {
    const std::scoped_lock lock(mutex_);
    if (!isKnown_)
        return std::nullopt;
    return std::vector<std::string>(running_.begin(), running_.end());
}

} // namespace lyrewave
