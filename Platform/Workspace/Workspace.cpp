/*
 * Opens URLs and applications and plays sounds by finding a program and starting it detached with
 * a list of arguments. URLs go to the default application for their scheme or, when there is none,
 * to xdg-open. A FileError from starting a program is caught and logged here; the functions that
 * open something then return false.
 */
#include "Platform/Workspace/Workspace.h"

#include "Platform/Base/Text.h"
#include "Platform/Files/Folders.h"
#include "Platform/Launch/MimeApps.h"
#include "Platform/Launch/ProgramRun.h"
#include "Platform/Log/Logger.h"

#include <algorithm>
#include <map>
#include <optional>

namespace lyrewave::Workspace {
namespace {

namespace fs = std::filesystem;

constexpr Logger log = platformLogger("Workspace");

/// The theme's sound names for the system's.
const std::map<std::string_view, std::string_view> themeNames = {{"Glass", "complete"}};

// Folders take precedence over extensions: a .wav in an earlier folder wins over an .oga in a
// later one. With "/usr/share" in the search path, "complete" is looked for first as
// /usr/share/sounds/freedesktop/stereo/complete.oga there.
std::optional<Path> soundFile(std::string_view name) {
    std::error_code ignored;
    for (const Path& folder : Folders::dataSearchPath())
        for (const std::string_view extension : {".oga", ".ogg", ".wav"}) {
            Path file = folder / "sounds/freedesktop/stereo" / (std::string(name) + std::string(extension));
            // With the error code passed in, a folder that can't be examined counts as having no
            // such file instead of throwing.
            if (fs::is_regular_file(file, ignored))
                return file;
        }
    return std::nullopt;
}

std::optional<Path> player() {
    for (const std::string_view program : {"pw-play", "paplay", "aplay"})
        if (auto found = ProgramRun::findProgram(program))
            return found;
    return std::nullopt;
}

/// A scheme (RFC 3986) and a colon first, and no control character, which no URL holds: the launcher
/// could take anything else for one of its options, or lose what follows a NUL.
bool isURL(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !Text::isURIScheme(text.substr(0, colon)))
        return false;
    // As unsigned values the bytes of UTF-8 text beyond ASCII are 0x80 or more and pass; as signed
    // ones they would be negative and fall below 0x20.
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool start(const DesktopEntry& application, const std::vector<std::string>& command) {
    // The command must have at least one element, since front() on an empty vector is undefined.
    const auto program = ProgramRun::findProgram(command.front());
    if (!program) {
        log.error("couldn't open the application %{public}s: its program is missing",
                  application.file.string());
        return false;
    }
    try {
        ProgramRun::startDetached(*program, command);
        return true;
    } catch (const FileError& error) {
        log.error("couldn't open the application %{public}s: %s", application.file.string(), error);
        return false;
    }
}

} // namespace

bool open(std::string_view url) {
    if (!isURL(url)) {
        log.error("refused to open text that is no URL");
        return false;
    }
    std::string scheme(url.substr(0, url.find(':')));
    // Schemes ignore case, so "HTTPS:" is looked up as "x-scheme-handler/https". Only this copy is
    // lowered; the handler gets the URL as it came.
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    // A handler that is found decides the result: if it fails to start, xdg-open is not tried.
    if (const auto handler = MimeApps::defaultApplication("x-scheme-handler/" + scheme))
        return start(*handler, handler->commandOpening(url));
    // The desktop's own opener, or the portal's in a sandbox.
    const auto launcher = ProgramRun::findProgram("xdg-open");
    if (!launcher) {
        log.error("the desktop has no handler for URLs: xdg-open is missing");
        return false;
    }
    try {
        // The first element is the program's own name by convention; the URL follows as one single
        // argument.
        ProgramRun::startDetached(*launcher, {launcher->string(), std::string(url)});
        return true;
    } catch (const FileError& error) {
        log.error("couldn't open a URL: %s", error);
        return false;
    }
}

bool openApplication(const DesktopEntry& application) {
    return start(application, application.command);
}

void playSound(std::string_view name) {
    // Names without an entry in the table are looked up in the theme as they stand.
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
