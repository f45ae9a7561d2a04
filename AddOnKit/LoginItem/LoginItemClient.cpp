/*
 * Implements the login item as a file in the desktop's autostart folder. The file is the only
 * state: `status` reads and judges it on every call, `register_` writes it whole, and `unregister`
 * deletes it. What `entryContent` writes must be read by `readStatus` as enabled for the same
 * executable, so the two change together.
 */
#include "AddOnKit/LoginItem/LoginItemClient.h"

#include "AddOnKit/LoginItem/DesktopEntry.h"
#include "AddOnShared/AddOnCreatedFolders.h"
#include "AddOnShared/AddOnInstallLocation.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"

#include <filesystem>

#include <unistd.h>

namespace lyrewave {

namespace {

Path entryPath(const std::string& identifier) {
    return Folders::configuration() / "autostart" / (identifier + ".desktop");
}

LoginItemStatus readStatus(const Path& entry, const Path& executable) {
    std::error_code error;
    // Looks at the entry itself, not at what it links to, so a dangling link still counts as an
    // entry.
    if (!std::filesystem::exists(std::filesystem::symlink_status(entry, error)))
        return LoginItemStatus::notRegistered;
    const auto content = Files::tryRead(entry);
    if (!content)
        return LoginItemStatus::notFound;
    const auto keys = DesktopEntry::parse(asText(*content));
    const auto value = [&](const std::string& key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    // Checked before "Exec", so an entry that is switched off stays so even when it names another
    // program.
    if (value("Hidden") == "true" || value("X-GNOME-Autostart-enabled") == "false")
        return LoginItemStatus::requiresApproval;

    const auto arguments = DesktopEntry::execArguments(value("Exec"));
    // A missing "Exec" reads as an empty text, which gives no arguments and ends here too.
    if (!arguments || arguments->empty())
        return LoginItemStatus::notFound;
    const Path program = arguments->front();
    // Compares the paths as written, without resolving links, and ignores further arguments.
    if (program == executable)
        return LoginItemStatus::enabled;
    if (!program.is_absolute() || !std::filesystem::exists(program, error))
        return LoginItemStatus::notFound;
    // The entry starts another program that exists. After a move from /a/x to /b/x, the status is
    // this one while /a/x remains and `notFound` once it is gone; `ensureRegistered` writes a new
    // entry in both cases.
    return LoginItemStatus::notRegistered;
}

// "Exec" needs both layers: the path `/opt/$x` is quoted as `"/opt/\$x"` and stands in the file as
// `"/opt/\\$x"`. "TryExec" is a plain string, so it gets the file's escapes alone.
std::string entryContent(const std::string& name, const Path& executable) {
    // Started directly, never through a shell; TryExec lets the desktop skip an entry whose bundle went.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           DesktopEntry::escape(name) +
           "\n"
           "Exec=" +
           DesktopEntry::escape(DesktopEntry::execLine({executable.string()})) +
           "\n"
           "TryExec=" +
           DesktopEntry::escape(executable.string()) +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

} // namespace

std::string describe(LoginItemStatus status) {
    switch (status) {
    case LoginItemStatus::notRegistered:
        return "notRegistered";
    case LoginItemStatus::enabled:
        return "enabled";
    case LoginItemStatus::requiresApproval:
        return "requiresApproval";
    case LoginItemStatus::notFound:
        return "notFound";
    }
    // Reached only by a value outside the enumerators, which is then shown as its number.
    return std::to_string(std::to_underlying(status));
}

// The functions hold their own copies of the texts and the path, so the client may outlive the
// arguments given here.
LoginItemClient LoginItemClient::autostart(std::string identifier, std::string name, Path executable,
                                           std::function<void(const std::vector<Path>&)> madeFolders) {
    return {
        .status = [identifier, executable] { return readStatus(entryPath(identifier), executable); },
        .register_ =
            [identifier, name, executable, madeFolders = std::move(madeFolders)] {
                // An entry that starts nothing would take the place of one that works.
                if (!executable.is_absolute())
                    throw FileError("start at login", executable, ENOENT);
                const Path entry = entryPath(identifier);
                const std::vector<Path> made = Files::createDirectories(entry.parent_path());
                // Reported before the entry is written, so the new folders are known even if the
                // writing fails.
                if (madeFolders && !made.empty())
                    madeFolders(made);
                const std::string content = entryContent(name, executable);
                Files::writeAtomically(entry, asBytes(content), 0644);
            },
        .unregister =
            [identifier] {
                const Path entry = entryPath(identifier);
                // An entry that is already gone counts as deleted.
                if (::unlink(entry.c_str()) != 0 && errno != ENOENT)
                    throw FileError("delete", entry);
            },
    };
}

LoginItemClient LoginItemClient::live() {
    std::error_code error;
    // If the link cannot be read, the path stays empty, and `register_` then refuses it as not
    // absolute.
    Path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return autostart(std::string(AddOnInstallLocation::bundleIdentifier), "Lyrewave Lock Screen",
                     std::move(executable), [](const std::vector<Path>& made) {
                         AddOnCreatedFolders::note(*Defaults::domain(AddOnInstallLocation::bundleIdentifier),
                                                   made);
                     });
}

} // namespace lyrewave
