#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisNameDirectory.h"

#include "Platform/Async/Executor.h"
#include "Platform/Desktop/Mpris/MprisPlayers.h"

namespace lyrewave {

MprisNameDirectory& MprisNameDirectory::shared() {
    static MprisNameDirectory* const directory = new MprisNameDirectory;
    return *directory;
}

MprisNameDirectory::MprisNameDirectory() {
    mainExecutor()->post([this] {
        // The players that run now come first, so that the list is whole from the first answer on.
        auto names = MprisPlayers::runningAndWait();
        {
            const std::scoped_lock lock(mutex_);
            names_.insert(names.begin(), names.end());
            isKnown_ = true;
        }
        watch_ = MprisPlayers::watch([this](const std::string& name, const std::string& owner) {
            const std::scoped_lock lock(mutex_);
            if (owner.empty())
                names_.erase(name);
            else
                names_.insert(name);
        });
    });
}

std::optional<std::vector<std::string>> MprisNameDirectory::running() const {
    const std::scoped_lock lock(mutex_);
    if (!isKnown_)
        return std::nullopt;
    return std::vector<std::string>(names_.begin(), names_.end());
}

} // namespace lyrewave
