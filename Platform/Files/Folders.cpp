/*
 * Works out the user's folders from environment variables, with fixed fallbacks below the home
 * folder or the root. Lookups of a single folder go through `fromEnvironment`, which decides
 * whether a variable counts, and nothing is cached between calls. Only `groupContainer` creates
 * something on the disk.
 */
#include "Platform/Files/Folders.h"

#include "Platform/Files/Files.h"

#include <array>
#include <cstdlib>
#include <sstream>

#include <pwd.h>

namespace lyrewave::Folders {
namespace {

std::optional<Path> fromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    // An empty string fails here too, as its first character is the terminator.
    if (!value || *value != '/')
        return std::nullopt;
    return value;
}

std::optional<Path> homeFromUserDatabase() {
    passwd storage{};
    passwd* entry = nullptr;
    std::array<char, 16384> buffer{};
    if (::getpwuid_r(::getuid(), &storage, buffer.data(), buffer.size(), &entry) != 0 || !entry)
        return std::nullopt;
    // `pw_dir` points into `buffer`, so it is copied into a Path before the buffer goes.
    return entry->pw_dir;
}

} // namespace

Path home() {
    return fromEnvironment("HOME").or_else(homeFromUserDatabase).value_or("/");
}

Path data() {
    const auto folder = fromEnvironment("XDG_DATA_HOME");
    return folder ? *folder : home() / ".local/share";
}

std::vector<Path> dataSearchPath() {
    std::vector<Path> folders{data()};
    const char* shared = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(shared && *shared ? shared : "/usr/local/share:/usr/share");
    // Empty and relative entries are skipped: "/opt/share::share" adds /opt/share alone.
    for (std::string folder; std::getline(list, folder, ':');)
        if (folder.starts_with('/'))
            folders.emplace_back(folder);
    return folders;
}

Path configuration() {
    const auto folder = fromEnvironment("XDG_CONFIG_HOME");
    return folder ? *folder : home() / ".config";
}

std::optional<Path> runtime() {
    return fromEnvironment("XDG_RUNTIME_DIR");
}

Path temporary() {
    return fromEnvironment("TMPDIR").value_or("/tmp");
}

Path groupContainerPath(std::string_view groupIdentifier) {
    return data() / groupIdentifier;
}

std::optional<Path> groupContainer(std::string_view groupIdentifier) {
    Path container = groupContainerPath(groupIdentifier);
    try {
        // 0700 goes to each folder made on the way, while folders already there keep their mode.
        Files::createDirectories(container, 0700);
        return container;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

} // namespace lyrewave::Folders
