/*
 * Imitates the system an installer works on, with a map from path to content as the disk, a list
 * of processes and a clock. The closures from clients() all work on this one object through its
 * address, so it has to outlive them and stay where it is. Steps write themselves into the records
 * before they may fail, so a test sees failed attempts too. Copying, launching and quitting take
 * their time from the clock, and whether a process still runs is worked out from it on demand.
 */
#include "FakeSystem.h"

#include "AddOnShared/AddOnInstallLocation.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace lyrewave::test {

FakeSystem::FakeSystem(Path home) : home_(std::move(home)) {}

// Throws the message stored for exactly this operation text and does nothing if there is none. The
// entry stays, so the operation fails each time until it is removed.
void FakeSystem::maybeFail(const std::string& operation) const {
    if (const auto failure = failures_.find(operation); failure != failures_.end())
        throw std::runtime_error(failure->second);
}

// Backup names end in a part that varies, so they are all shortened to one word and the recorded
// calls can be compared with fixed text.
std::string FakeSystem::nameOf(const Path& path) const {
    const std::string name = path.filename().string();
    return name.starts_with("Lyrewave Lock Screen.backup-") ? "backup" : name;
}

std::vector<std::int32_t> FakeSystem::running() const {
    std::vector<std::int32_t> pids;
    for (const Process& process : processes) {
        // A notice reaches only processes started by then. With a notice at 10 s and a delay of 2
        // s, a process started at 5 s is listed until just before 12 s, while one started at 11 s
        // stays. The entry itself isn't erased from the list.
        const bool hasQuit = noticeTime && process.quitsAfterNotice && *noticeTime >= process.startedAt &&
                             clock.now() >= *noticeTime + *process.quitsAfterNotice;
        if (!hasQuit)
            pids.push_back(process.pid);
    }
    return pids;
}

// Covers only direct children of the support folder. Several backups share the key "backup", and
// the one with the last path in order remains.
std::map<std::string, std::string> FakeSystem::supportFolder() const {
    std::map<std::string, std::string> items;
    for (const auto& [path, content] : disk)
        if (path.parent_path() == AddOnInstallLocation::supportDirectory(home_))
            items[nameOf(path)] = content;
    return items;
}

std::vector<std::string> FakeSystem::runningCopies() const {
    std::vector<std::string> copies;
    for (const std::int32_t pid : running())
        for (const Process& process : processes)
            if (process.pid == pid)
                copies.push_back(process.copy);
    return copies;
}

InstallerClients FakeSystem::clients() {
    return {
        .exists = [this](const Path& path) { return disk.contains(path); },
        .copy = [this](Path source, Path destination) -> Task<> {
            calls.push_back("copy");
            // The disk is checked after the wait, so the copy meets the state at its end,
            // including changes made meanwhile. A time of zero doesn't suspend at all.
            if (copyTime > Duration{})
                co_await clock.sleep(copyTime);
            maybeFail("copy");
            if (!disk.contains(source))
                throw std::runtime_error("no source");
            if (disk.contains(destination))
                throw std::runtime_error("File exists");
            disk[destination] = disk[source];
            co_return;
        },
        .rename =
            [this](const Path& from, const Path& to) {
                calls.push_back("rename " + nameOf(from) + " -> " + nameOf(to));
                // The whole recorded text is the key for a failure, so a test can let one rename
                // fail, such as "rename backup -> Lyrewave Lock Screen.app", and others succeed.
                maybeFail(calls.back());
                // An existing target is refused and not replaced, so the caller has to clear the
                // place first.
                if (!disk.contains(from) || disk.contains(to))
                    throw std::runtime_error("rename refused");
                disk[to] = disk[from];
                disk.erase(from);
            },
        .moveToTrash = [this](Path item) -> Task<> {
            calls.push_back("moveToTrash " + nameOf(item));
            maybeFail("moveToTrash");
            // erase returns the number of entries removed, so an item that isn't on the disk ends
            // in an error and never reaches the trash.
            if (!disk.erase(item))
                throw std::runtime_error("nothing to trash");
            trash.push_back(item);
            co_return;
        },
        .removeItem =
            [this](const Path& path) {
                calls.push_back("removeItem " + nameOf(path));
                maybeFail("removeItem");
                if (!disk.erase(path))
                    throw std::runtime_error("nothing to remove");
            },
        .removeQuarantine =
            [this](const Path&) {
                calls.push_back("removeQuarantine");
                maybeFail("removeQuarantine");
            },
        .otherCopies = [this] { return knownCopies; },
        .runningPIDs = [this] { return running(); },
        .postQuit =
            [this] {
                calls.push_back("postQuit");
                // Only the moment is kept, and running() derives from it who has quit. A further
                // notice replaces the time, so the delays count from the latest one.
                noticeTime = clock.now();
            },
        .signal =
            [this](std::int32_t pid) {
                signals.emplace_back(pid, clock.now());
                maybeFail("signal");
                const auto process = std::ranges::find(processes, pid, &Process::pid);
                // A process that exits just before the signal is removed here and reported as
                // ESRCH, the same error that an unknown id gets.
                if (process == processes.end() || process->exitsBeforeSignal) {
                    if (process != processes.end())
                        processes.erase(process);
                    throw std::system_error(ESRCH, std::generic_category(), "kill");
                }
                // A process that survives stays in the list, and the call still returns without an
                // error.
                if (!process->survivesTerminate)
                    processes.erase(process);
            },
        .launch = [this](Path app, std::vector<std::string> arguments) -> Task<> {
            if (launchTime > Duration{})
                co_await clock.sleep(launchTime);
            // Looked up after the launch time has passed, so a copy renamed or removed in the
            // meantime shows. A missing app is launched as "nothing" instead of failing.
            const std::string copy = disk.contains(app) ? disk[app] : "nothing";
            launches.push_back({copy, arguments});
            // A launch set to fail is already in the launches but adds no process.
            maybeFail("launch " + copy);
            processes.push_back({.pid = nextPid_++, .copy = copy, .startedAt = clock.now()});
            co_return;
        },
        .preparePreferences =
            [this] {
                calls.push_back("preparePreferences");
                // The exchange empties the preferences at once and keeps the old ones in the
                // returned closure. Restoring replaces whatever was set since, and it copies, so
                // it can be called again.
                return [this, saved = std::exchange(preferences, {})] {
                    calls.push_back("restorePreferences");
                    preferences = saved;
                };
            },
        .open = [this](const std::string& url) { opened.push_back(url); },
        .playSound = [this] { ++sounds; },
        .close = [this] { ++closes; },
        .clock = clock,
    };
}

} // namespace lyrewave::test
