#pragma once

#include "AddOnInstaller/Model/InstallerClients.h"
#include "Platform/Async/ManualClock.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lyrewave::test {

/// A small world for the installer: items on disk with what they hold, the add-on's two preferences,
/// add-on processes with their habits, the Trash and a manual clock. Any operation can be made to fail.
class FakeSystem {
public:
    /// How a running add-on answers the quit notice and SIGTERM.
    struct Process {
        std::int32_t pid;
        /// What it was started from: the content of the bundle, such as "old".
        std::string copy;
        /// How long after the notice it quits, if it does.
        std::optional<Duration> quitsAfterNotice = 1200ms;
        bool survivesTerminate = false;
        /// Gone by the time the signal comes, though it was listed.
        bool exitsBeforeSignal = false;
        /// Only a notice from then on reaches it.
        Instant startedAt{};
    };

    struct Launch {
        std::string copy;
        std::vector<std::string> arguments;
        bool operator==(const Launch&) const = default;
    };

    explicit FakeSystem(Path home);

    /// Names an operation that throws, with the message given: "copy", "removeQuarantine",
    /// "signal", "moveToTrash", "removeItem", "rename <from name> -> <to name>" (names are the last
    /// components; a backup's is "backup"), and "launch <copy>".
    void failOn(std::string operation, std::string message) { failures_[std::move(operation)] = message; }

    void clearFailures() { failures_.clear(); }

    [[nodiscard]] InstallerClients clients();

    /// How long the copy and the launch take.
    Duration copyTime{};
    Duration launchTime{};

    std::map<Path, std::string> disk;
    std::vector<Path> trash;
    std::map<std::string, std::string> preferences;
    std::vector<Process> processes;
    std::vector<Launch> launches;
    std::vector<Path> knownCopies;
    std::vector<std::string> calls;
    std::optional<Instant> noticeTime;
    std::vector<std::pair<std::int32_t, Instant>> signals;
    std::vector<std::string> opened;
    int sounds = 0;
    int closes = 0;
    ManualClock clock;

    /// The items in the add-on's support folder, by name, with what they hold; backups as "backup".
    [[nodiscard]] std::map<std::string, std::string> supportFolder() const;
    [[nodiscard]] std::vector<std::string> runningCopies() const;

private:
    void maybeFail(const std::string& operation) const;
    [[nodiscard]] std::string nameOf(const Path& path) const;
    [[nodiscard]] std::vector<std::int32_t> running() const;

    Path home_;
    std::map<std::string, std::string> failures_;
    std::int32_t nextPid_ = 1000;
};

} // namespace lyrewave::test
