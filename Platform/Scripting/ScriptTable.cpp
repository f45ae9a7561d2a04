/*
 * Turns run-time source into commands and carries commands out, both from one list of verbs.
 * Parsing tries the sentences in table order and yields a command that names the application, the
 * verb and at most one number. Running looks the verb up again by those names, so a command built
 * elsewhere takes the same path.
 */
#include "Platform/Scripting/ScriptTable.h"

#include "Platform/Scripting/ScriptError.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lyrewave {

namespace {

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

// Empty text is refused here, because `all_of` alone would accept it.
bool allDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, isDigit);
}

// The digit check comes first because `from_chars` would take a minus sign. "0" and "40" are read;
// "07", "-5" and 9223372036854775808, one past the largest value, are not.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    if (!allDigits(text) || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Both sides of the first point must be digits, so "3.50" gives 3.5, while "3", ".5", "3." and
// "1.2.3" give nothing. `from_chars` reads a point in every locale.
std::optional<double> decimalNumber(std::string_view text) {
    const auto point = text.find('.');
    if (point == std::string_view::npos || !allDigits(text.substr(0, point)) ||
        !allDigits(text.substr(point + 1)))
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The arguments of `source` as `sentence` reads it; none when it is another text.
std::optional<std::vector<ScriptArgument>> read(const ScriptTable::Sentence& sentence,
                                                std::string_view source) {
    if (!source.starts_with(sentence.words))
        return std::nullopt;
    const std::string_view rest = source.substr(sentence.words.size());
    switch (sentence.number) {
    case ScriptNumber::none:
        // Without a number the words must be the whole source, or a longer text would pass for
        // this sentence.
        if (!rest.empty())
            return std::nullopt;
        return std::vector<ScriptArgument>();
    case ScriptNumber::whole:
        if (const auto value = wholeNumber(rest))
            return std::vector<ScriptArgument>{*value};
        return std::nullopt;
    case ScriptNumber::decimal:
        if (const auto value = decimalNumber(rest))
            return std::vector<ScriptArgument>{*value};
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// The pointer leads into `verbs_` and is good only as long as the table. Of two verbs with one
// name, the first is found.
const ScriptTable::Verb* ScriptTable::find(std::string_view application, std::string_view verb) const {
    if (application != application_)
        return nullptr;
    const auto found = std::ranges::find(verbs_, verb, &Verb::name);
    return found == verbs_.end() ? nullptr : &*found;
}

bool ScriptTable::knows(std::string_view application, std::string_view verb) const {
    return find(application, verb) != nullptr;
}

// The first sentence that reads the whole source wins. One that merely shares its beginning does
// not get in the way, as `read` also checks what follows the words.
std::optional<ScriptCommand> ScriptTable::parse(std::string_view source) const {
    for (const Verb& verb : verbs_)
        for (const Sentence& sentence : verb.sentences)
            if (auto arguments = read(sentence, source))
                return ScriptCommand{application_, verb.name, std::move(*arguments)};
    return std::nullopt;
}

std::optional<ScriptReply> ScriptTable::run(const ScriptCommand& command) const {
    const Verb* verb = find(command.application, command.verb);
    if (!verb)
        throw ScriptError(ScriptErrorNumber::cannotHandle,
                          command.application + " does not understand " + command.verb + ".");
    return verb->run(command);
}

} // namespace lyrewave
