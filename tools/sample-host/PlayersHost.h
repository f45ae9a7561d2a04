#pragma once

#include "LyrewaveKit/KitMessages/KitMessages.h"
#include "LyrewaveKit/MessagePort/MessagePortServer.h"
#include "LyrewaveKit/Player/Clients/MusicPlayerClient.h"
#include "LyrewaveKit/Player/Model/LyrewaveAction.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "LyrewaveKit/Player/VolumeWriter/VolumeWriter.h"
#include "Platform/Async/Spawn.h"

#include <memory>
#include <mutex>
#include <string>

namespace lyrewave::sample {

/// The main app's stand-in for the user's real player: it serves the state of the current player as the
/// kit's live player client sees it, and obeys the card's commands through that client. The state is read
/// anew whenever the current player announces a change or a command was carried out, and the add-ons are
/// told; a request is answered from what was read last. Prints "ready", "state <player state> <title>"
/// after each reading and "action <name>" / "volume <value>" for each command.
class PlayersHost {
public:
    PlayersHost();
    PlayersHost(const PlayersHost&) = delete;
    PlayersHost& operator=(const PlayersHost&) = delete;
    ~PlayersHost();

    void start();
    void quit();

private:
    Task<> follow();
    Task<> followStates();
    Task<> followSelection();
    /// Reads the state again, once more if asked while a reading is under way.
    void refresh(bool isWhole);
    Task<> read(bool isWhole);
    Task<> perform(LyrewaveAction action);

    MusicPlayerClient client_;
    std::shared_ptr<VolumeWriter> volume_;
    std::mutex mutex_;
    LyrewavePlayerState state_;
    bool isReading_ = false;
    bool isReadingAgain_ = false;
    bool isWholeAgain_ = false;
    std::optional<PlayerType> lastPlayer_;
    std::optional<RepeatMode> repeat_;
    MessagePortServer server_{kitMessages()};
    ScopedTask tracks_;
    ScopedTask states_;
    ScopedTask selection_;
    ScopedTask reading_;
};

} // namespace lyrewave::sample
