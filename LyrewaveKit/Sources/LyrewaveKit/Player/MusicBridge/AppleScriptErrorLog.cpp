/*
 * Turns a failed script into one log line and spells bytes as hexadecimal text. A refused
 * permission is told apart by the error's number, through `automationPermissionStatus`.
 */
#include "LyrewaveKit/Player/MusicBridge/AppleScriptErrorLog.h"

#include "LyrewaveKit/Player/MusicBridge/AutomationPermissionClient.h"

#include <array>

namespace lyrewave {

void appleScriptErrorLog(const ScriptError& error, PlayerType player, std::string_view operation,
                         const Logger& logger) {
    // An error without a number counts as not determined, so it takes the debug path below.
    if (automationPermissionStatus(error) == AutomationPermissionStatus::denied) {
        logger.error(
            "Apple Events to %{public}s are not permitted (errAEEventNotPermitted) running %{public}s. "
            "Lyrewave can read nothing from the player until the user allows it under Privacy & "
            "Security → Automation.",
            displayName(player), operation);
        return;
    }
    logger.debug("AppleScript error (%{public}s): %s", operation, error);
}

std::vector<std::string> hexByteStrings(ByteView bytes) {
    static constexpr std::string_view digits = "0123456789ABCDEF";
    std::vector<std::string> texts;
    texts.reserve(bytes.size());
    // The high four bits come first, so the byte 74 (0x4A) becomes "4A".
    for (const std::uint8_t byte : bytes)
        texts.push_back({digits[byte >> 4], digits[byte & 0xf]});
    return texts;
}

} // namespace lyrewave
