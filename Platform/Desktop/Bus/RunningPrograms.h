#pragma once

#include "Platform/Base/Date.h"
#include "Platform/Base/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace lyrewave {

/// A program of the session that has made itself known under its bundle identifier.
struct RunningProgram {
    std::string bundleIdentifier;
    pid_t pid = -1;
    /// From the kernel; nothing when the process ended while it was being looked at.
    std::optional<Date> launchDate;
    /// The kernel's start time of the process: it tells this process from a later one with the same id.
    std::optional<std::uint64_t> startTime;

    bool operator==(const RunningProgram&) const = default;
};

/// The programs of the session by bundle identifier. Each program owns the bus name
/// `<bundle identifier>.p<pid>` and serves `Terminate()` there; the bus frees the name when the program
/// ends, however it ends. Without a session bus nothing is published and nothing is found.
///
/// Call everything on the main thread.
namespace RunningPrograms {

/// This program: its id and its launch date, and the bundle identifier that it published, if any.
[[nodiscard]] RunningProgram current();

/// Makes this program findable under the bundle identifier until the subscription ends; a program has one
/// publication at a time. `onTerminate` runs on the main thread for each termination request, and may end
/// the publication. Nothing is published, and that is logged, when the identifier does not make a bus name
/// (it needs two or more parts of letters, digits, `_` and `-`, none starting with a digit).
Subscription publish(std::string bundleIdentifier, std::function<void()> onTerminate);

/// The running programs that published the bundle identifier, this one included, in the order of their
/// process ids. A name whose owner is not the process that the name gives is ignored.
[[nodiscard]] std::vector<RunningProgram> list(std::string_view bundleIdentifier);

/// True once the process has ended, or its id has gone to another process.
[[nodiscard]] bool hasTerminated(const RunningProgram& program);

/// Asks the program to terminate, as its user would, and does not wait. False when the request could
/// not be sent; the program is free to ignore it.
bool requestTermination(const RunningProgram& program);

} // namespace RunningPrograms
} // namespace lyrewave
