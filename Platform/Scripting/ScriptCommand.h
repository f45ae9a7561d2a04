#pragma once

#include "Platform/Scripting/ScriptReply.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lyrewave {

using ScriptArgument = std::variant<std::int64_t, double, std::string>;

/// What a script asks of an application: one verb of ours, with the values that its source carried.
struct ScriptCommand {
    /// "Music" or "Spotify", as the script names it.
    std::string application;
    /// "player-state", "set-sound-volume", ...
    std::string verb;
    std::vector<ScriptArgument> arguments;

    bool operator==(const ScriptCommand&) const = default;
};

/// What carries out the verbs of scripts: the player behind an application's name.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;

    /// Whether the application has the verb; a script of any other does not load.
    [[nodiscard]] virtual bool knows(const std::string& application, const std::string& verb) const = 0;

    /// Carries the command out, and gives its reply, or none for a verb that answers nothing. Throws
    /// `ScriptError` with the number of what went wrong. May block its thread, up to its own time-out.
    virtual std::optional<ScriptReply> run(const ScriptCommand& command) = 0;
};

} // namespace lyrewave
