#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <sys/types.h>

namespace lyrewave::bench {

/// What a running process has used so far, read from outside through /proc.
struct Usage {
    /// User and system time of all its threads.
    double processorSeconds = 0;
    /// Times its threads were switched out, willingly or not: each is a wake-up to come.
    std::uint64_t wakeUps = 0;
    /// The same by thread, under its name: where the wake-ups come from.
    std::map<pid_t, std::pair<std::string, std::uint64_t>> threads;
};

[[nodiscard]] Usage usageOf(pid_t pid);

/// Its resident memory now, in megabytes of 2^20 bytes.
struct Resident {
    double total = 0;
    /// What is its own: the rest are pages of files, such as libraries and fonts, that any program using
    /// them shares and that the kernel can drop and read again.
    double anonymous = 0;
};

[[nodiscard]] Resident residentMemory(pid_t pid);

/// What it used between two readings, as a share of one core and a count.
struct Spent {
    double coreShare = 0;
    std::uint64_t wakeUps = 0;
    /// Such as "QXcbEventQueue 4, gmain 2": the threads that woke, most often first.
    std::string wakers;
};

[[nodiscard]] Spent spentBetween(const Usage& from, const Usage& to, double seconds);

} // namespace lyrewave::bench
