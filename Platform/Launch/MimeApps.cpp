#include "Platform/Launch/MimeApps.h"

#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace lyrewave::MimeApps {
namespace {

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream{std::string(text)};
    for (std::string part; std::getline(stream, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

/// The lists in the order in which they count.
std::vector<Path> lists() {
    std::vector<std::string> names;
    if (const char* desktops = std::getenv("XDG_CURRENT_DESKTOP"))
        for (std::string desktop : split(desktops, ':')) {
            std::ranges::transform(desktop, desktop.begin(), [](unsigned char c) { return std::tolower(c); });
            names.push_back(desktop + "-mimeapps.list");
        }
    names.emplace_back("mimeapps.list");

    std::vector<Path> folders{Folders::configuration()};
    const char* configuration = std::getenv("XDG_CONFIG_DIRS");
    for (const std::string& folder : split(configuration && *configuration ? configuration : "/etc/xdg", ':'))
        if (folder.starts_with('/'))
            folders.emplace_back(folder);
    for (const Path& data : Folders::dataSearchPath())
        folders.push_back(data / "applications");

    std::vector<Path> files;
    for (const Path& folder : folders)
        for (const std::string& name : names)
            files.push_back(folder / name);
    return files;
}

/// The desktop-entry identifiers that the list's default line for the type names, in order.
std::vector<std::string> defaultsIn(const Path& list, std::string_view mimeType) {
    std::string text;
    try {
        text = std::string(asText(Files::read(list)));
    } catch (const FileError&) {
        return {};
    }
    bool inDefaults = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        if (line.starts_with('[')) {
            inDefaults = line == "[Default Applications]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inDefaults && equals != std::string::npos && std::string_view(line).substr(0, equals) == mimeType)
            return split(std::string_view(line).substr(equals + 1), ';');
    }
    return {};
}

} // namespace

std::optional<DesktopEntry> defaultApplication(std::string_view mimeType) {
    for (const Path& list : lists())
        for (const std::string& file : defaultsIn(list, mimeType)) {
            std::string_view identifier = file;
            if (!identifier.ends_with(".desktop"))
                continue;
            identifier.remove_suffix(std::string_view(".desktop").size());
            if (auto entry = DesktopEntry::find(identifier))
                return entry;
        }
    return std::nullopt;
}

} // namespace lyrewave::MimeApps
