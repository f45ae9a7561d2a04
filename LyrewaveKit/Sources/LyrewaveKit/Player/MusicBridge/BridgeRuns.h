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

/// A run of a script: none when there is no script, else its reply, none after a failure.
using Run = std::optional<std::optional<ScriptReply>>;

/// Runs `script`, if there is one, over `target`. A failure is logged to `log` as `operation` of `player`
/// and answered with an empty reply. Never throws.
[[nodiscard]] Run run(const Script* script, ScriptTarget& target, PlayerType player,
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
