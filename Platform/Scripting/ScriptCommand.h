#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace lyrewave {

using ScriptArgument = std::variant<std::int64_t, double, std::string>;

/// What a script asks of an application: one verb of its table, with the values that its source carried.
struct ScriptCommand {
    /// The application as the script names it.
    std::string application;
    /// "player-state", "set-sound-volume", ...
    std::string verb;
    std::vector<ScriptArgument> arguments;

    bool operator==(const ScriptCommand&) const = default;
};

} // namespace lyrewave
