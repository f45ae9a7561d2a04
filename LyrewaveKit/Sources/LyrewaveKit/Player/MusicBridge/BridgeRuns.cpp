/*
 * Holds the steps of a script run that need no actor state: running with failures caught, reading
 * replies and building the volume source. A caller passes the reply of `run` on to `position` or
 * `currentTrackText`, which both accept an empty one.
 */
#include "LyrewaveKit/Player/MusicBridge/BridgeRuns.h"

#include "LyrewaveKit/Player/MusicBridge/AppleScriptErrorLog.h"
#include "LyrewaveKit/Player/MusicBridge/MusicCurrentTrackPayload.h"
#include "Platform/Base/Text.h"

#include <algorithm>

namespace lyrewave::BridgeRuns {

Run run(const Script* script, const ScriptTable& table, PlayerType player, std::string_view operation,
        const Logger& log) {
    // The default `Run` has the outcome `missing`, which sets this case apart from a failure.
    if (!script)
        return {};
    try {
        return {Run::Outcome::succeeded, script->execute(table)};
    } catch (const ScriptError& error) {
        appleScriptErrorLog(error, player, operation, log);
        return {Run::Outcome::failed, std::nullopt};
    }
}

double position(const std::optional<ScriptReply>& reply) {
    const double number = reply ? reply->doubleValue() : 0;
    std::string text = reply ? reply->stringValue().value_or(Text::shortestDecimalText(number))
                             : Text::shortestDecimalText(number);
    // "12,5" gives 12.5. Text that is no number falls back to the reply's own number.
    return MusicCurrentTrackPayload::decimalNumber(std::move(text)).value_or(number);
}

std::string volumeSource(std::string_view application, std::int64_t volume) {
    return "tell application \"" + std::string(application) + "\" to set sound volume to " +
           std::to_string(std::clamp<std::int64_t>(volume, 0, 100));
}

std::optional<std::string> currentTrackText(const std::optional<ScriptReply>& reply, const Logger& log) {
    auto text = reply ? reply->stringValue() : std::nullopt;
    if (!text) {
        log.debug("currentTrack: AppleScript returned nil");
        return std::nullopt;
    }
    log.debug("currentTrack result: %s", *text);
    // The text is logged before this test, so an "ERROR:" reply still shows up in the debug log.
    if (text->empty() || *text == "NOT_RUNNING" || text->starts_with("ERROR:"))
        return std::nullopt;
    return text;
}

} // namespace lyrewave::BridgeRuns
