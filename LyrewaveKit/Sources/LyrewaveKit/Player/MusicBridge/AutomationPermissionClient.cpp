/*
 * Finds out whether a player can be driven by pinging its bus name and sorting the outcome into a
 * status. The ping is first reduced to a script error number, with 0 for an answer, so a ping and
 * a failed script are judged by the same switch.
 */
#include "LyrewaveKit/Player/MusicBridge/AutomationPermissionClient.h"

#include "LyrewaveKit/Player/MusicBridge/Scripts/PlayerScripts.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "Platform/Scripting/MprisScriptError.h"

namespace lyrewave {

AutomationPermissionStatus automationPermissionStatus(std::int64_t status) {
    switch (status) {
    case 0:
        return AutomationPermissionStatus::granted;
    case ScriptErrorNumber::applicationNotRunning:
        return AutomationPermissionStatus::playerNotRunning;
    case ScriptErrorNumber::eventNotPermitted:
        return AutomationPermissionStatus::denied;
    default:
        return AutomationPermissionStatus::notDetermined;
    }
}

AutomationPermissionStatus automationPermissionStatus(const ScriptError& error) {
    return error.number() ? automationPermissionStatus(*error.number())
                          : AutomationPermissionStatus::notDetermined;
}

std::int64_t automationPermissionOSStatus(PlayerType player) {
    const auto name = runningPlayerName(player);
    if (!name)
        return ScriptErrorNumber::applicationNotRunning;
    try {
        MprisPlayer(*name, MprisPlayerNames::shared().callTimeout()).pingAndWait();
        return 0;
    } catch (const MprisError& error) {
        // A bus error that carries no script number is reported as `cannotHandle`, so the caller
        // still gets a number.
        return scriptError(error).number().value_or(ScriptErrorNumber::cannotHandle);
    }
}

AutomationPermissionStatus AutomationPermissionClient::liveStatus(PlayerType player) {
    // The call below looks the name up again, so a player that quits in between still ends as not
    // running.
    if (!runningPlayerName(player))
        return AutomationPermissionStatus::playerNotRunning;
    return automationPermissionStatus(automationPermissionOSStatus(player));
}

} // namespace lyrewave
