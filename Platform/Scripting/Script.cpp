#include "Platform/Scripting/Script.h"

#include "Platform/Files/Files.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lyrewave {

namespace {

constexpr std::string_view tellPrefix = "tell application \"";

bool isVerbCharacter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9') ||
           character == '-';
}

bool isApplicationCharacter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9');
}

/// A whole number as the bridges write it: digits without a sign or leading zeros.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }) ||
        (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// A position as the bridges write it: digits, a point and digits, perhaps an exponent; never negative.
std::optional<double> decimalNumber(std::string_view text) {
    const auto point = text.find('.');
    const auto exponent = text.find('e');
    if (text.empty() || !(text.front() >= '0' && text.front() <= '9') ||
        (point == std::string_view::npos && exponent == std::string_view::npos))
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<ScriptCommand> parseSource(std::string_view source) {
    if (!source.starts_with(tellPrefix))
        return std::nullopt;
    source.remove_prefix(tellPrefix.size());
    std::string application;
    if (source.starts_with("Music\""))
        application = "Music";
    else if (source.starts_with("Spotify\""))
        application = "Spotify";
    else
        return std::nullopt;
    source.remove_prefix(application.size() + 1);
    constexpr std::string_view to = " to ";
    if (!source.starts_with(to))
        return std::nullopt;
    source.remove_prefix(to.size());

    const auto withNumber = [&](std::string_view lead, std::string verb,
                                bool isWhole) -> std::optional<ScriptCommand> {
        if (!source.starts_with(lead))
            return std::nullopt;
        const std::string_view number = source.substr(lead.size());
        if (isWhole) {
            if (const auto value = wholeNumber(number))
                return ScriptCommand{application, std::move(verb), {*value}};
        } else if (const auto value = decimalNumber(number)) {
            return ScriptCommand{application, std::move(verb), {*value}};
        }
        return std::nullopt;
    };

    if (auto command = withNumber("set sound volume to ", "set-sound-volume", true))
        return command;
    if (auto command = withNumber("set player position to ", "set-player-position", false))
        return command;
    if (application == "Music") {
        if (auto command = withNumber("set rating of current track to ", "set-rating", true))
            return command;
        if (source == "reveal current track")
            return ScriptCommand{application, "reveal-current-track", {}};
    } else if (source == "open location (get id of current track)") {
        return ScriptCommand{application, "open-current-track", {}};
    }
    return std::nullopt;
}

/// "mpris Music player-state", with a line break at most after it.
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
    if (application.empty() || verb.empty() || !std::ranges::all_of(application, isApplicationCharacter) ||
        !std::ranges::all_of(verb, isVerbCharacter))
        return std::nullopt;
    return ScriptCommand{std::string(application), std::string(verb), {}};
}

} // namespace

Script Script::load(const Path& file, const ScriptTarget& target) {
    std::string text;
    try {
        const Bytes bytes = Files::read(file);
        text.assign(bytes.begin(), bytes.end());
    } catch (const FileError& error) {
        throw ScriptError(std::nullopt, error.what());
    }
    auto command = parseResource(text);
    if (!command)
        throw ScriptError(ScriptErrorNumber::syntaxError, "The file holds no script of ours.");
    if (!target.knows(command->application, command->verb))
        throw ScriptError(ScriptErrorNumber::cannotHandle,
                          command->application + " has no verb " + command->verb + ".");
    return Script(std::move(text), std::move(command));
}

std::optional<Script> Script::fromSource(std::string source) {
    if (source.empty() || source.contains('\0'))
        return std::nullopt;
    return Script(std::move(source), std::nullopt);
}

void Script::compile() {
    if (command_)
        return;
    auto command = parseSource(source_);
    if (!command)
        throw ScriptError(ScriptErrorNumber::syntaxError, "A script of a form that cannot be run.");
    command_ = std::move(command);
}

std::optional<ScriptReply> Script::execute(ScriptTarget& target) const {
    if (!command_)
        throw ScriptError(ScriptErrorNumber::cannotHandle, "The script was not compiled.");
    return target.run(*command_);
}

std::optional<ScriptReply> Script::callHandler(ScriptTarget& target, const std::string& handler,
                                               const std::vector<std::string>& arguments) const {
    if (!command_)
        throw ScriptError(ScriptErrorNumber::cannotHandle, "The script was not compiled.");
    std::string name = command_->verb;
    std::erase(name, '-');
    if (name != handler)
        throw ScriptError(ScriptErrorNumber::cannotHandle, "The script has no handler " + handler + ".");
    ScriptCommand call = *command_;
    call.arguments.assign(arguments.begin(), arguments.end());
    return target.run(call);
}

} // namespace lyrewave
