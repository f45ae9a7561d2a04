#include "AddOnInstaller/Live/LiveInstallerClients.h"

#include "AddOnInstaller/Model/InstallerPreferencePreservation.h"
#include "AddOnShared/AddOnCreatedFolders.h"
#include "AddOnShared/AddOnInstallLocation.h"
#include "AddOnShared/AddOnSignals.h"
#include "AddOnShared/DetachedLaunch.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/FileManager/FileManager.h"
#include "Platform/FileManager/Trash.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "Platform/Workspace/Workspace.h"

#include <fmt/core.h>

#include <algorithm>
#include <csignal>
#include <system_error>

namespace lyrewave {
namespace {

namespace fs = std::filesystem;

/// Deep enough for a folder of utilities, shallow enough that a large tree is not walked.
constexpr int searchDepth = 3;

void collectBundles(const Path& folder, int depth, std::vector<Path>& found) {
    std::error_code error;
    std::vector<Path> entries;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (entry->is_directory(error) && !entry->is_symlink(error))
            entries.push_back(entry->path());
    std::ranges::sort(entries);
    for (const Path& entry : entries) {
        if (entry.extension() == ".app") {
            if (const auto bundle = Bundle::at(entry);
                bundle && bundle->identifier() == AddOnInstallLocation::bundleIdentifier)
                found.push_back(entry);
        } else if (depth > 1) {
            collectBundles(entry, depth - 1, found);
        }
    }
}

std::optional<PropertyList> readPreference(std::string_view domain, std::string_view key) {
    const auto defaults = Defaults::domain(domain);
    return defaults ? defaults->object(key) : std::nullopt;
}

void writePreference(std::string_view domain, std::string_view key,
                     const std::optional<PropertyList>& value) {
    auto defaults = Defaults::domain(domain);
    if (!defaults)
        return;
    if (value)
        defaults->set(key, *value);
    else
        defaults->remove(key);
    defaults->synchronize();
}

} // namespace

std::vector<Path> addOnCopiesInApplications(const Path& home) {
    std::vector<Path> found;
    for (const Path& folder : {Path("/Applications"), home / "Applications"})
        collectBundles(folder, searchDepth, found);
    return found;
}

InstallerClients InstallerClients::live(std::function<void()> close) {
    return {
        .exists =
            [](const Path& item) {
                std::error_code ignored;
                return fs::exists(item, ignored);
            },
        .copy = [](Path source, Path destination) -> Task<> {
            co_await runOn(poolExecutor(), [source, destination] {
                // Noted before the copy, which may fail with the folders already made.
                AddOnCreatedFolders::note(*Defaults::domain(AddOnInstallLocation::bundleIdentifier),
                                          Files::createDirectories(destination.parent_path()));
                FileManager::copyItem(source, destination);
            });
        },
        .rename = [](const Path& from, const Path& to) { FileManager::moveItem(from, to); },
        .moveToTrash = [](Path item) -> Task<> {
            co_await runOn(poolExecutor(), [item] { Trash::moveToTrash(item); });
        },
        .removeItem = [](const Path& item) { FileManager::removeItem(item); },
        .removeQuarantine = [](const Path& item) { FileManager::removeAttribute(item, quarantineAttribute); },
        .otherCopies = [home = Folders::home()] { return addOnCopiesInApplications(home); },
        .runningPIDs =
            [] {
                std::vector<std::int32_t> pids;
                for (const RunningProgram& program :
                     RunningPrograms::list(AddOnInstallLocation::bundleIdentifier))
                    if (!RunningPrograms::hasTerminated(program))
                        pids.push_back(program.pid);
                return pids;
            },
        .postQuit = [] { DistributedNotifications::post(AddOnSignals::quit); },
        .signal =
            [](std::int32_t pid) {
                if (::kill(pid, SIGTERM) != 0)
                    throw std::system_error(errno, std::generic_category(),
                                            fmt::format("Couldn't stop the add-on (process {})", pid));
            },
        .launch = [](Path app, std::vector<std::string> arguments) -> Task<> {
            co_await runOn(poolExecutor(), [app, arguments] { DetachedLaunch::launch(app, arguments); });
        },
        .preparePreferences =
            [] { return InstallerPreferencePreservation::prepare(readPreference, writePreference); },
        .open = [](const std::string& url) { Workspace::open(url); },
        .playSound = [] { Workspace::playSound("Glass"); },
        .close = std::move(close),
        .clock = continuousClock(),
    };
}

} // namespace lyrewave
