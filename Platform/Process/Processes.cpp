#include "Platform/Process/Processes.h"

#include "Platform/Files/Files.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <string_view>

#include <unistd.h>

namespace lyrewave::Processes {
namespace {

struct Status {
    char state = 0;
    std::uint64_t startTime = 0;
};

/// Reads `/proc/<pid>/stat`. The command name, in parentheses, may hold spaces and parentheses of its
/// own, so the fields are counted from the last closing parenthesis.
std::optional<Status> readStatus(pid_t pid) {
    if (pid <= 0)
        return std::nullopt;
    const auto bytes = Files::tryRead("/proc/" + std::to_string(pid) + "/stat");
    if (!bytes)
        return std::nullopt;
    const std::string_view text = asText(*bytes);
    const auto nameEnd = text.rfind(')');
    if (nameEnd == std::string_view::npos)
        return std::nullopt;

    // Behind the name: the state (field 3), then fields 4 and on; the start time is field 22.
    std::string_view rest = text.substr(nameEnd + 1);
    Status status;
    for (int field = 3; field <= 22; ++field) {
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        const std::string_view word = rest.substr(0, rest.find(' '));
        if (word.empty())
            return std::nullopt;
        if (field == 3)
            status.state = word.front();
        if (field == 22 &&
            std::from_chars(word.data(), word.data() + word.size(), status.startTime).ec != std::errc())
            return std::nullopt;
        rest.remove_prefix(word.size());
    }
    // A zombie, or one that is being torn down.
    if (status.state == 'Z' || status.state == 'X' || status.state == 'x')
        return std::nullopt;
    return status;
}

double secondsOf(clockid_t clock) {
    timespec time{};
    ::clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

} // namespace

std::optional<std::uint64_t> startTime(pid_t pid) {
    const auto status = readStatus(pid);
    return status ? std::optional(status->startTime) : std::nullopt;
}

std::optional<Date> launchDate(pid_t pid) {
    const auto ticks = startTime(pid);
    if (!ticks)
        return std::nullopt;
    // The start time counts from boot, suspended time included. The boot time that /proc/stat gives is cut
    // to the second, so it is taken from the clocks instead, once, and rounded to a tick, so that every
    // date of a process, and mostly those of different processes, agree.
    static const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
    static const double bootedAt =
        std::round((secondsOf(CLOCK_REALTIME) - secondsOf(CLOCK_BOOTTIME)) * ticksPerSecond) / ticksPerSecond;
    return Date::since1970(bootedAt + static_cast<double>(*ticks) / ticksPerSecond);
}

bool isRunning(pid_t pid) {
    return readStatus(pid).has_value();
}

} // namespace lyrewave::Processes
