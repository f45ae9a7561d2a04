#pragma once

#include "Platform/Files/FileError.h"
#include "Platform/Scripting/ScriptCommand.h"
#include "Platform/Scripting/ScriptError.h"
#include "Platform/Scripting/ScriptReply.h"
#include "Platform/Scripting/ScriptTable.h"

#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// A script: a precompiled resource, one line `mpris <application> <verb>`, or run-time source that
/// compiles to one of the sentences of an application's table. Compiling parses; nothing is interpreted.
/// A script runs against the table of its application, which carries its verb out.
class Script {
public:
    /// Reads a precompiled resource. Throws `ScriptError` when it cannot be read, is no such line, or names
    /// a verb that `table` does not know.
    [[nodiscard]] static Script load(const Path& file, const ScriptTable& table);

    /// Source that is yet to be compiled; none for an empty text or one that holds a NUL.
    [[nodiscard]] static std::optional<Script> fromSource(std::string source);

    /// Turns source into the command of one of `table`'s sentences; throws `ScriptError` -2740 for any other
    /// text. A loaded script is compiled already.
    void compile(const ScriptTable& table);

    /// Runs the script's verb. Throws `ScriptError`: -1708 for a script that was not compiled, else what the
    /// table throws.
    std::optional<ScriptReply> execute(const ScriptTable& table) const;

    /// Calls a handler of the script by its name in lower case, with text arguments, as its verb with
    /// those arguments: "librarytrackartwork" is the verb "library-track-artwork". Throws `ScriptError`
    /// -1708 for a handler that the script does not have.
    std::optional<ScriptReply> callHandler(const ScriptTable& table, const std::string& handler,
                                           const std::vector<std::string>& arguments) const;

    [[nodiscard]] const std::optional<ScriptCommand>& command() const { return command_; }

private:
    Script(std::string source, std::optional<ScriptCommand> command)
        : source_(std::move(source)), command_(std::move(command)) {}

    std::string source_;
    std::optional<ScriptCommand> command_;
};

} // namespace lyrewave
