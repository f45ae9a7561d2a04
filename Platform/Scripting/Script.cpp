/*
 * Loads, compiles and runs scripts, each of which comes down to one `ScriptCommand`. A resource is
 * parsed and checked against the table as it is loaded, so it has its command from the start;
 * source text gets one from `compile`, which must come before `execute` or `callHandler`. The
 * table does the actual work: both of those hand it a command and return its reply. Failures are
 * thrown as `ScriptError`.
 */
#include "Platform/Scripting/Script.h"

#include "Platform/Files/Files.h"

#include <algorithm>

namespace lyrewave {

namespace {

bool isVerbCharacter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9') ||
           character == '-';
}

bool isApplicationCharacter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9');
}

/// "mpris <application> <verb>", with a line break at most after it.
std::optional<ScriptCommand> parseResource(std::string_view text) {
    if (text.ends_with('\n'))
        text.remove_suffix(1);
    constexpr std::string_view lead = "mpris ";
    if (!text.starts_with(lead))
        return std::nullopt;
    text.remove_prefix(lead.size());
    const auto space = text.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    const std::string_view application = text.substr(0, space);
    const std::string_view verb = text.substr(space + 1);
    // The tests for emptiness are needed because `all_of` holds for an empty range; two spaces
    // after "mpris" would otherwise pass with an empty application.
    if (application.empty() || verb.empty() || !std::ranges::all_of(application, isApplicationCharacter) ||
        !std::ranges::all_of(verb, isVerbCharacter))
        return std::nullopt;
    return ScriptCommand{std::string(application), std::string(verb), {}};
}

} // namespace

Script Script::load(const Path& file, const ScriptTable& table) {
    std::string text;
    try {
        const Bytes bytes = Files::read(file);
        text.assign(bytes.begin(), bytes.end());
    } catch (const FileError& error) {
        // A file that can't be read gives an error without a number, which sets it apart from a
        // bad script.
        throw ScriptError(std::nullopt, error.what());
    }
    auto command = parseResource(text);
    if (!command)
        throw ScriptError(ScriptErrorNumber::syntaxError, "The file holds no script of ours.");
    // Checked at load time, so an unknown verb fails here and not when the script is first run.
    if (!table.knows(command->application, command->verb))
        throw ScriptError(ScriptErrorNumber::cannotHandle,
                          command->application + " has no verb " + command->verb + ".");
    return Script(std::move(text), std::move(command));
}

std::optional<Script> Script::fromSource(std::string source) {
    if (source.empty() || source.contains('\0'))
        return std::nullopt;
    // Left without a command, which marks it as not yet compiled.
    return Script(std::move(source), std::nullopt);
}

void Script::compile(const ScriptTable& table) {
    // Makes a repeated call harmless, and leaves a loaded resource alone, whose text is not one of
    // the table's sentences.
    if (command_)
        return;
    auto command = table.parse(source_);
    // The command stays unset on failure, so the script still counts as not compiled.
    if (!command)
        throw ScriptError(ScriptErrorNumber::syntaxError, "A script of a form that cannot be run.");
    command_ = std::move(command);
}

std::optional<ScriptReply> Script::execute(const ScriptTable& table) const {
    if (!command_)
        throw ScriptError(ScriptErrorNumber::cannotHandle, "The script was not compiled.");
    return table.run(*command_);
}

std::optional<ScriptReply> Script::callHandler(const ScriptTable& table, const std::string& handler,
                                               const std::vector<std::string>& arguments) const {
    if (!command_)
        throw ScriptError(ScriptErrorNumber::cannotHandle, "The script was not compiled.");
    std::string name = command_->verb;
    // Handler names carry no hyphens, so they are dropped from a copy of the verb:
    // "set-sound-volume" answers to "setsoundvolume". The comparison is exact, so a handler name
    // with capitals doesn't match a lower-case verb.
    std::erase(name, '-');
    if (name != handler)
        throw ScriptError(ScriptErrorNumber::cannotHandle, "The script has no handler " + handler + ".");
    // A copy, so that the arguments of this call don't stay in the script. They replace any that
    // the source carried, and each goes in as text, even one that looks like a number.
    ScriptCommand call = *command_;
    call.arguments.assign(arguments.begin(), arguments.end());
    return table.run(call);
}

} // namespace lyrewave
