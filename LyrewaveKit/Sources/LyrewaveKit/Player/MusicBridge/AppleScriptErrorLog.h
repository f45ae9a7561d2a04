#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Log/Logger.h"
#include "Platform/Scripting/ScriptError.h"

#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// Logs a failed script: at error level, naming the player, when its events are not permitted (-1743);
/// at debug level with the whole error otherwise. Changes nothing.
void appleScriptErrorLog(const ScriptError& error, PlayerType player, std::string_view operation,
                         const Logger& logger);

/// Each byte as two upper-case hexadecimal digits.
[[nodiscard]] std::vector<std::string> hexByteStrings(ByteView bytes);

} // namespace lyrewave
