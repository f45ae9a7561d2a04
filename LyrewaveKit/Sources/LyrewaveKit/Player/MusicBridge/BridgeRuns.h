#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Log/Logger.h"
#include "Platform/Scripting/Script.h"
#include "Platform/Scripting/ScriptReply.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave::BridgeRuns {

/// How far a run of a script went, and what it answered. A failed run and one that succeeds without a
/// reply both leave `reply` empty; only `outcome` tells them apart.
struct Run {
    enum class Outcome { missing, failed, succeeded };

    Outcome outcome = Outcome::missing;
    /// What a run that succeeded answered; none for a script that answers nothing, and after a failure.
    std::optional<ScriptReply> reply;

    /// Whether there was a script to run.
    [[nodiscard]] bool found() const { return outcome != Outcome::missing; }
};

/// Runs `script`, if there is one, against `table`. A failure is logged to `log` as `operation` of `player`
/// and answered with an empty reply. Never throws.
[[nodiscard]] Run run(const Script* script, const ScriptTable& table, PlayerType player,
                      std::string_view operation, const Logger& log);

/// The seconds of a position reply: its text read as a number (a decimal comma as well as a point), else
/// its number; 0 for an empty reply.
[[nodiscard]] double position(const std::optional<ScriptReply>& reply);

/// The source that sets `application`'s sound volume, clamped to 0...100.
[[nodiscard]] std::string volumeSource(std::string_view application, std::int64_t volume);

/// The text of a current-track reply when there is a track to parse: none for an empty reply (logged to
/// `log`), an empty text, "NOT_RUNNING" or an "ERROR:" text; the text is logged at debug level.
[[nodiscard]] std::optional<std::string> currentTrackText(const std::optional<ScriptReply>& reply,
                                                          const Logger& log);

} // namespace lyrewave::BridgeRuns
