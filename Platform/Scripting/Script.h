#pragma once

#include "Platform/Files/FileError.h"
#include "Platform/Scripting/ScriptCommand.h"
#include "Platform/Scripting/ScriptError.h"

#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// A script: a precompiled resource, one line `mpris <application> <verb>`, or run-time source in one of
/// the seven forms that the player bridges write:
///
///     tell application "Music" to set sound volume to 40
///     tell application "Music" to set rating of current track to 80
///     tell application "Music" to set player position to 93.5
///     tell application "Music" to reveal current track
///     tell application "Spotify" to set sound volume to 40
///     tell application "Spotify" to set player position to 0.0
///     tell application "Spotify" to open location (get id of current track)
///
/// Compiling parses; nothing is interpreted. Any other text fails to compile with -2740. Volumes and
/// ratings are written as whole decimal numbers, positions as decimals with a point.
class Script {
public:
    /// Reads a precompiled resource. Throws `ScriptError` when it cannot be read, is no such line, or names
    /// a verb that `target` does not know.
    [[nodiscard]] static Script load(const Path& file, const ScriptTarget& target);

    /// Source that is yet to be compiled; none for an empty text or one that holds a NUL.
    [[nodiscard]] static std::optional<Script> fromSource(std::string source);

    /// Turns source into its command; throws `ScriptError` -2740 for any text outside the seven forms.
    /// A loaded script is compiled already.
    void compile();

    /// Runs the script's verb. Throws `ScriptError`: -1708 for a script that was not compiled, else what
    /// the target throws.
    std::optional<ScriptReply> execute(ScriptTarget& target) const;

    /// Calls a handler of the script by its name in lower case, with text arguments, as its verb with
    /// those arguments: "librarytrackartwork" is the verb "library-track-artwork". Throws `ScriptError`
    /// -1708 for a handler that the script does not have.
    std::optional<ScriptReply> callHandler(ScriptTarget& target, const std::string& handler,
                                           const std::vector<std::string>& arguments) const;

    [[nodiscard]] const std::optional<ScriptCommand>& command() const { return command_; }

private:
    Script(std::string source, std::optional<ScriptCommand> command)
        : source_(std::move(source)), command_(std::move(command)) {}

    std::string source_;
    std::optional<ScriptCommand> command_;
};

} // namespace lyrewave
