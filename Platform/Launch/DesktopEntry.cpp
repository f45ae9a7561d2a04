#include "Platform/Launch/DesktopEntry.h"

#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"

#include <map>

namespace lyrewave {
namespace {

/// The escapes of a string value: \s \n \t \r \\.
std::string unescapeValue(std::string_view value) {
    std::string text;
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (value[index] != '\\' || index + 1 == value.size()) {
            text += value[index];
            continue;
        }
        switch (const char next = value[++index]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case '\\':
            text += '\\';
            break;
        default:
            text += '\\', text += next;
        }
    }
    return text;
}

/// Expands the field codes of one argument: the URL's, when there is one, become it; the others go. Nothing
/// when the argument was only a field code that went.
std::optional<std::string> expanded(const std::string& argument, bool wasQuoted,
                                    const std::optional<std::string_view>& url, bool& isURLPlaced) {
    std::string text;
    bool removed = false;
    for (std::size_t index = 0; index < argument.size(); ++index) {
        if (argument[index] != '%' || index + 1 == argument.size()) {
            text += argument[index];
            continue;
        }
        const char code = argument[++index];
        if (code == '%') {
            text += '%';
        } else if (url && std::string_view("uUfF").contains(code)) {
            text += *url;
            isURLPlaced = true;
        } else {
            removed = true;
        }
    }
    if (removed && text.empty() && !wasQuoted)
        return std::nullopt;
    return text;
}

/// The Exec key's quoting: arguments apart at spaces; in double quotes, \" \` \$ \\ stand for the character.
std::vector<std::string> splitCommand(std::string_view exec,
                                      const std::optional<std::string_view>& url = {}) {
    std::vector<std::string> arguments;
    bool isURLPlaced = false;
    std::string current;
    bool inArgument = false;
    bool inQuotes = false;
    bool wasQuoted = false;
    const auto finish = [&] {
        if (inArgument)
            if (auto argument = expanded(current, wasQuoted, url, isURLPlaced))
                arguments.push_back(std::move(*argument));
        current.clear();
        inArgument = wasQuoted = false;
    };
    for (std::size_t index = 0; index < exec.size(); ++index) {
        const char character = exec[index];
        if (inQuotes) {
            if (character == '"')
                inQuotes = false;
            else if (character == '\\' && index + 1 < exec.size() &&
                     std::string_view("\"`$\\").contains(exec[index + 1]))
                current += exec[++index];
            else
                current += character;
        } else if (character == ' ' || character == '\t') {
            finish();
        } else if (character == '"') {
            inQuotes = inArgument = wasQuoted = true;
        } else {
            current += character;
            inArgument = true;
        }
    }
    finish();
    if (url && !isURLPlaced && !arguments.empty())
        arguments.emplace_back(*url);
    return arguments;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text, Path file) {
    std::map<std::string, std::string, std::less<>> keys;
    bool inEntry = false;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inEntry || line.starts_with('#') || equals == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, equals);
        std::string_view value = line.substr(equals + 1);
        while (key.ends_with(' '))
            key.remove_suffix(1);
        while (value.starts_with(' '))
            value.remove_prefix(1);
        // The first of a key counts.
        keys.try_emplace(std::string(key), value);
    }
    const auto value = [&](std::string_view key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : unescapeValue(found->second);
    };
    if (value("Type") != "Application" || value("Hidden") == "true")
        return std::nullopt;
    std::string exec = value("Exec");
    std::vector<std::string> command = splitCommand(exec);
    if (command.empty())
        return std::nullopt;
    return DesktopEntry{std::move(file), value("Name"), value("Icon"), std::move(command), std::move(exec)};
}

std::vector<std::string> DesktopEntry::commandOpening(std::string_view url) const {
    return splitCommand(exec, url);
}

std::optional<DesktopEntry> DesktopEntry::find(std::string_view identifier) {
    // A NUL would end the file's name early, at another file's.
    if (identifier.empty() || identifier.contains('/') || identifier.contains('\0') ||
        identifier.starts_with('.'))
        return std::nullopt;
    for (const Path& folder : Folders::dataSearchPath()) {
        const Path file = folder / "applications" / (std::string(identifier) + ".desktop");
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(file, ignored))
            continue;
        try {
            return parse(asText(Files::read(file)), file);
        } catch (const FileError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace lyrewave
