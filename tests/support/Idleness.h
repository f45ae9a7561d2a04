#pragma once

#include <cstdint>
#include <string_view>

#include <sys/types.h>

namespace lyrewave::test {

/// ThreadSanitizer adds a thread to every process that wakes ten times a second.
inline constexpr bool canObserveIdleness = std::string_view(LYREWAVE_SANITIZERS) != "thread";

/// How often the threads of a process have gone to sleep, and so been woken, so far.
[[nodiscard]] std::uint64_t wakeUpCount(pid_t pid);

/// Waits until the process has spent two whole seconds without a wake-up. False when it never does.
[[nodiscard]] bool becomesIdle(pid_t pid);

} // namespace lyrewave::test
