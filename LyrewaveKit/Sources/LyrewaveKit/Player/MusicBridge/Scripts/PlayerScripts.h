#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Scripting/ScriptTable.h"

#include <memory>
#include <optional>
#include <string>

namespace lyrewave {

/// The verbs of one player's scripts, carried out on its MPRIS service: "Music" for `appleMusic`,
/// "Spotify" for `spotify`. One list of verbs serves both players; `table()` holds this player's, each
/// with the run-time sentences that ask for it. Every run blocks its thread, one bus call at a time, each
/// for at most the configured time-out; never run one on the main thread.
///
/// Bus failures become script errors by `scriptError` (-600, -1743, -1712, -1708); a verb that needs a
/// current track and finds none fails with -1728, one that MPRIS cannot serve with -1708.
class PlayerScripts {
public:
    explicit PlayerScripts(PlayerType player, MprisPlayerNames& names = MprisPlayerNames::shared(),
                           std::shared_ptr<const HttpSession> http = nullptr);
    PlayerScripts(const PlayerScripts&) = delete;
    PlayerScripts& operator=(const PlayerScripts&) = delete;

    /// The player's verbs, each carried out on the player that runs when it is called.
    [[nodiscard]] const ScriptTable& table() const { return table_; }

    /// The bus name that stands for the player while it runs; none when it does not.
    [[nodiscard]] std::optional<std::string> runningName() const;

    /// "Music" or "Spotify".
    [[nodiscard]] static std::string_view applicationName(PlayerType player);

private:
    PlayerType player_;
    MprisPlayerNames& names_;
    ScriptTable table_;
};

/// The bus name that stands for the player while it runs; none when it does not. Blocks for a bus call at
/// most.
[[nodiscard]] std::optional<std::string>
runningPlayerName(PlayerType player, MprisPlayerNames& names = MprisPlayerNames::shared());

} // namespace lyrewave
