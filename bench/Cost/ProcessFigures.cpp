/*
 * Takes snapshots of a process from /proc and turns two of them into what it spent in between. The
 * counters run from the start of the process or thread, so a single usageOf says little: take one
 * before and one after the stretch, and pass both to spentBetween in that order with the stretch's
 * length in seconds. Memory is a plain reading of the moment and needs no pair.
 */
#include "ProcessFigures.h"

#include "Platform/Files/Files.h"
#include "tests/support/Idleness.h"
#include "tests/support/Sandbox.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace lyrewave::bench {
namespace {

std::string procFile(pid_t pid, const char* name) {
    return test::readFile("/proc/" + std::to_string(pid) + '/' + name);
}

// Adds both counts, such as 12 voluntary and 3 involuntary to 15. The newline in each label
// matters: without it the first label could also match inside "nonvoluntary_ctxt_switches:".
std::uint64_t switchesOf(const std::string& status) {
    std::uint64_t count = 0;
    for (const std::string_view label : {"\nvoluntary_ctxt_switches:", "\nnonvoluntary_ctxt_switches:"})
        if (const auto position = status.find(label); position != std::string::npos)
            count += std::stoull(status.substr(position + label.size()));
    return count;
}

} // namespace

Usage usageOf(pid_t pid) {
    // The command name in parentheses may hold spaces; the fields counted from its end may not.
    const std::string stat = procFile(pid, "stat");
    // Searching from the end finds the right parenthesis even if the name holds one; the 2 skips
    // it and the space after.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skipped;
    // utime and stime are the 14th and 15th fields; the stream starts at the 3rd.
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    unsigned long long userTicks = 0;
    unsigned long long systemTicks = 0;
    fields >> userTicks >> systemTicks;
    if (!fields)
        throw std::runtime_error("unreadable /proc/<pid>/stat");
    const auto ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
    Usage usage{.processorSeconds = static_cast<double>(userTicks + systemTicks) / ticksPerSecond,
                .wakeUps = test::wakeUpCount(pid),
                .threads = {}};
    const Path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        // A thread may end while it is read.
        const auto status = Files::tryRead(task.path() / "status");
        const auto name = Files::tryRead(task.path() / "comm");
        if (!status || !name)
            continue;
        std::string label(asText(*name));
        if (label.ends_with('\n'))
            label.pop_back();
        // Keyed by thread identifier, as several threads may bear the same name.
        usage.threads[std::stoi(task.path().filename())] = {label, switchesOf(std::string(asText(*status)))};
    }
    return usage;
}

Resident residentMemory(pid_t pid) {
    const std::string status = procFile(pid, "status");
    const auto megabytes = [&](std::string_view label) {
        const auto position = status.find(label);
        if (position == std::string::npos)
            throw std::runtime_error("no " + std::string(label.substr(1)) + " in /proc/<pid>/status");
        // The kernel gives kilobytes, so 20480 becomes 20.
        return std::stod(status.substr(position + label.size())) / 1024;
    };
    return {.total = megabytes("\nVmRSS:"), .anonymous = megabytes("\nRssAnon:")};
}

Spent spentBetween(const Usage& from, const Usage& to, double seconds) {
    std::map<std::string, std::uint64_t> byName;
    for (const auto& [thread, figures] : to.threads) {
        const auto before = from.threads.find(thread);
        // A thread that started between the readings counts from zero; one that ended is not in
        // the later reading and adds nothing here.
        const std::uint64_t woken =
            figures.second - (before == from.threads.end() ? 0 : before->second.second);
        if (woken > 0)
            byName[figures.first] += woken;
    }
    std::vector<std::pair<std::uint64_t, std::string>> ranked;
    for (const auto& [name, count] : byName)
        ranked.emplace_back(count, name);
    // The count comes first in the pair, so this puts the highest count first and breaks ties by
    // name, backwards.
    std::ranges::sort(ranked, std::greater());
    std::string wakers;
    for (const auto& [count, name] : ranked)
        wakers += (wakers.empty() ? "" : ", ") + name + ' ' + std::to_string(count);
    return {.coreShare = (to.processorSeconds - from.processorSeconds) / seconds,
            .wakeUps = to.wakeUps - from.wakeUps,
            .wakers = std::move(wakers)};
}

} // namespace lyrewave::bench
