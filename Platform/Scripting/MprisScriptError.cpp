/*
 * Turns a failed bus call into a script error by looking its D-Bus error name up in a fixed table,
 * and keeps the call's message.
 */
#include "Platform/Scripting/MprisScriptError.h"

#include <array>
#include <string_view>
#include <utility>

namespace lyrewave {

ScriptError scriptError(const MprisError& error) {
    using namespace ScriptErrorNumber;
    static constexpr std::array<std::pair<std::string_view, std::int64_t>, 8> numbers{{
        {"org.freedesktop.DBus.Error.ServiceUnknown", applicationNotRunning},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", applicationNotRunning},
        {"org.freedesktop.DBus.Error.Disconnected", applicationNotRunning},
        {"org.freedesktop.DBus.Error.AccessDenied", eventNotPermitted},
        {"org.freedesktop.DBus.Error.NoReply", eventTimedOut},
        {"org.freedesktop.DBus.Error.Timeout", eventTimedOut},
        {"org.freedesktop.DBus.Error.TimedOut", eventTimedOut},
        {"org.freedesktop.DBus.Error.UnknownMethod", cannotHandle},
    }};
    // Names are compared whole, prefix included.
    for (const auto& [name, number] : numbers)
        if (error.name() == name)
            return {number, error.what()};
    // Any name outside the table ends here, so every bus error gets a number. `UnknownProperty`,
    // for one, becomes -1708, just as `UnknownMethod` does through its entry.
    return {cannotHandle, error.what()};
}

} // namespace lyrewave
