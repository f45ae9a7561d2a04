#include "Platform/Workspace/Workspace.h"

#include "Platform/Files/Folders.h"
#include "Platform/Launch/ProgramRun.h"
#include "Platform/Log/Logger.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

namespace lyrewave::Workspace {
namespace {

namespace fs = std::filesystem;

constexpr Logger log = platformLogger("Workspace");

/// The theme's sound names for the system's.
const std::map<std::string_view, std::string_view> themeNames = {{"Glass", "complete"}};

std::vector<Path> dataFolders() {
    std::vector<Path> folders{Folders::data()};
    const char* shared = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(shared && *shared ? shared : "/usr/local/share:/usr/share");
    for (std::string folder; std::getline(list, folder, ':');)
        if (Path(folder).is_absolute())
            folders.emplace_back(folder);
    return folders;
}

std::optional<Path> soundFile(std::string_view name) {
    std::error_code ignored;
    for (const Path& folder : dataFolders())
        for (const std::string_view extension : {".oga", ".ogg", ".wav"}) {
            Path file = folder / "sounds/freedesktop/stereo" / (std::string(name) + std::string(extension));
            if (fs::is_regular_file(file, ignored))
                return file;
        }
    return std::nullopt;
}

std::optional<Path> player() {
    const char* path = std::getenv("PATH");
    std::istringstream list(path ? path : "/usr/bin:/bin");
    std::error_code ignored;
    for (std::string folder; std::getline(list, folder, ':');)
        for (const std::string_view program : {"pw-play", "paplay", "aplay"})
            if (Path candidate = Path(folder) / program; ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
    return std::nullopt;
}

} // namespace

void open(std::string_view url) {
    if (!QDesktopServices::openUrl(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())))))
        log.error("the desktop has no handler for a URL");
}

void playSound(std::string_view name) {
    const auto theme = themeNames.find(name);
    const auto file = soundFile(theme == themeNames.end() ? name : theme->second);
    const auto program = player();
    if (!file || !program)
        return;
    try {
        ProgramRun::startDetached(*program, {program->string(), file->string()});
    } catch (const FileError& error) {
        log.error("couldn't play a sound: %s", error);
    }
}

} // namespace lyrewave::Workspace
