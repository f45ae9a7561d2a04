/*
 * Reads and writes desktop entry text, where a command line is wrapped in two layers. `execLine`
 * quotes the arguments, and `escape` then makes the result fit for a file. Reading undoes the
 * layers in reverse: `parse` removes the file's escapes, and `execArguments` the quoting. Skipping
 * a layer or swapping the two changes arguments that hold backslashes or quoted characters.
 */
#include "AddOnKit/LoginItem/DesktopEntry.h"

namespace lyrewave::DesktopEntry {

namespace {

std::string_view trimmed(std::string_view text) {
    // A line break of another system leaves its carriage return behind.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    // The second search cannot fail, as the first has found a character to keep. For " a b" the
    // bounds are 1 and 3, which gives a length of 3.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string unescaped(std::string_view value) {
    std::string result;
    for (std::size_t index = 0; index < value.size(); ++index) {
        // A backslash at the very end has nothing to escape and stays as it is.
        if (value[index] != '\\' || index + 1 == value.size()) {
            result += value[index];
            continue;
        }
        switch (const char next = value[++index]) {
        case 's':
            result += ' ';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            // An unknown escape keeps its backslash, so a `\$` written in an "Exec" value reaches
            // `execArguments` intact.
            result += '\\';
            result += next;
        }
    }
    return result;
}

} // namespace

std::map<std::string, std::string> parse(std::string_view file) {
    std::map<std::string, std::string> keys;
    bool isInGroup = false;
    while (!file.empty()) {
        const auto end = file.find('\n');
        const std::string_view line = trimmed(file.substr(0, end));
        // A last line without a line break consumes all that is left, which ends the loop.
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
        if (line.empty() || line.starts_with('#'))
            continue;
        if (line.starts_with('[')) {
            // Every header sets the flag anew, so any other group's header closes the entry group.
            isInGroup = line == "[Desktop Entry]";
            continue;
        }
        // The first equals sign divides the line; later ones belong to the value.
        const auto equals = line.find('=');
        if (!isInGroup || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        // A bracket marks a localised key such as `Name[de]`. `emplace` does nothing for a key
        // already present, which is how the first value wins.
        if (!key.contains('['))
            keys.emplace(key, unescaped(trimmed(line.substr(equals + 1))));
    }
    return keys;
}

std::string escape(std::string_view value) {
    std::string result;
    for (const char character : value) {
        switch (character) {
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result += character;
        }
    }
    return result;
}

// The argument `a$b%` becomes `"a\$b%%"`, quotes included. An empty argument becomes `""`, which
// `execArguments` reads back as an empty argument.
std::string execLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        line += '"';
        for (const char character : argument) {
            if (character == '"' || character == '`' || character == '$' || character == '\\')
                line += '\\';
            // A lone percent sign would start a field code.
            if (character == '%')
                line += '%';
            line += character;
        }
        line += '"';
    }
    return line;
}

std::optional<std::vector<std::string>> execArguments(std::string_view exec) {
    std::vector<std::string> arguments;
    // Unset between arguments, so that a run of blanks yields no empty ones, while `""` sets it
    // and does.
    std::optional<std::string> current;
    bool isQuoted = false;
    // An argument of field codes alone stands for nothing and goes.
    bool isLiteral = false;
    const auto finish = [&] {
        if (current && isLiteral)
            arguments.push_back(*current);
        current.reset();
        isLiteral = false;
    };
    for (std::size_t index = 0; index < exec.size(); ++index) {
        const char character = exec[index];
        if (!isQuoted && (character == ' ' || character == '\t' || character == '\n')) {
            finish();
            continue;
        }
        if (!current)
            current.emplace();
        // Everything but a percent sign counts, even an opening quote. `%U` alone therefore leaves
        // no argument, as its letter is skipped below.
        isLiteral = isLiteral || character != '%';
        if (character == '"') {
            isQuoted = !isQuoted;
        } else if (isQuoted && character == '\\' && index + 1 < exec.size()) {
            *current += exec[++index];
        } else if (character == '%' && index + 1 < exec.size()) {
            // "%%" is a percent sign; any other field code stands for something the entry does not give.
            if (exec[++index] == '%') {
                *current += '%';
                // Needed for an argument of `%%` alone, which would otherwise be dropped like a
                // field code.
                isLiteral = true;
            }
        } else {
            *current += character;
        }
    }
    if (isQuoted)
        return std::nullopt;
    // The last argument has no blank after it to finish it.
    finish();
    return arguments;
}

} // namespace lyrewave::DesktopEntry
