#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Scripting/ScriptCommand.h"

#include <memory>
#include <optional>
#include <string>

namespace lyrewave {

/// The verbs of one player's scripts, carried out on its MPRIS service: "Music" for `appleMusic`,
/// "Spotify" for `spotify`. Every call blocks its thread, one bus call at a time, each for at most the
/// configured time-out; never use it on the main thread.
///
/// Bus failures become script errors by `scriptError` (-600, -1743, -1712, -1708); a verb that needs a
/// current track and finds none fails with -1728, one that MPRIS cannot serve with -1708.
class PlayerScripts final : public ScriptTarget {
public:
    explicit PlayerScripts(PlayerType player, MprisPlayerNames& names = MprisPlayerNames::shared(),
                           std::shared_ptr<const HttpSession> http = nullptr);

    [[nodiscard]] bool knows(const std::string& application, const std::string& verb) const override;
    std::optional<ScriptReply> run(const ScriptCommand& command) override;

    /// The bus name that stands for the player while it runs; none when it does not.
    [[nodiscard]] std::optional<std::string> runningName() const;

    /// "Music" or "Spotify".
    [[nodiscard]] static std::string_view applicationName(PlayerType player);

private:
    [[nodiscard]] std::optional<ScriptReply> perform(const std::string& verb, const ScriptCommand& command,
                                                     const MprisPlayer& mpris) const;

    PlayerType player_;
    MprisPlayerNames& names_;
    std::shared_ptr<const HttpSession> http_;
};

} // namespace lyrewave
