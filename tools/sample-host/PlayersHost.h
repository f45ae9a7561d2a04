#pragma once

#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/Player/Clients/MusicPlayerClient.h"
#include "LyrewaveKit/Player/Model/LyrewaveAction.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "LyrewaveKit/Player/VolumeWriter/VolumeWriter.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/Subscription.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace lyrewave::sample {

/// The main app's stand-in for the user's real player: it serves the state of the current player as the
/// kit's live player client sees it, and obeys the card's commands through that client. The state is read
/// anew whenever the current player announces a change, a command was carried out, a player starts or
/// quits, or another player takes the role, and the add-ons are told; a request is answered from what was
/// read last. The bus name that stands for the current player is watched by the host itself: the
/// selection's stream tells of no player that quits, and a player's volume, which its announcements do
/// not carry, is read again whenever it changes there and once a volume from the card has been written.
/// Prints "ready", "state <player state> <title>" after each reading, "player volume <value>" for a
/// volume read anew, and "action <name>" / "volume <value>" for each command.
class PlayersHost {
public:
    PlayersHost();
    PlayersHost(const PlayersHost&) = delete;
    PlayersHost& operator=(const PlayersHost&) = delete;
    ~PlayersHost();

    void start();
    void quit();

    /// Whether the session bus, through which the players are reached, is there.
    [[nodiscard]] static bool hasBus();
    /// Calls `onLost` on the main thread when the session bus goes away.
    [[nodiscard]] static Subscription observeBusLoss(std::function<void()> onLost);

private:
    Task<> follow();
    Task<> followStates();
    Task<> followSelection();
    /// Reads the state again, once more if asked while a reading is under way.
    void refresh(bool isWhole);
    Task<> read(bool isWhole);
    Task<> perform(LyrewaveAction action);
    /// Follows the bus name that stands for the current player now, if it is another than before.
    void watchPlayer();
    /// Reads the volume again, once more if asked while a reading is under way.
    void refreshVolume();

    MusicPlayerClient client_;
    std::shared_ptr<VolumeWriter> volume_;
    std::mutex mutex_;
    LyrewavePlayerState state_;
    /// Counts the volumes read on their own.
    std::uint64_t volumeReadings_ = 0;
    bool isReading_ = false;
    bool isReadingAgain_ = false;
    bool isWholeAgain_ = false;
    std::optional<PlayerType> lastPlayer_;
    std::optional<RepeatMode> repeat_;
    std::optional<std::string> watchedName_;
    bool isReadingVolume_ = false;
    bool isReadingVolumeAgain_ = false;
    Subscription playerWatch_;
    Subscription musicChoice_;
    Subscription musicRunning_;
    Subscription spotifyRunning_;
    MessagePortServer server_;
    ScopedTask tracks_;
    ScopedTask states_;
    ScopedTask selection_;
    ScopedTask reading_;
};

} // namespace lyrewave::sample
