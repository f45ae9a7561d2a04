#pragma once

#include "Platform/Base/Date.h"

#include <cstdint>
#include <optional>

#include <sys/types.h>

/// What the kernel says about a process, by its id. A process that has ended but not been collected by its
/// parent (a zombie) counts as ended.
namespace lyrewave::Processes {

/// When the process started, in kernel clock ticks since boot: with the id, this tells one process from a
/// later one that reuses the id. Nothing for a process that has ended.
[[nodiscard]] std::optional<std::uint64_t> startTime(pid_t pid);

/// When the process started, in wall-clock time, to a hundredth of a second. Nothing for a process that
/// has ended.
[[nodiscard]] std::optional<Date> launchDate(pid_t pid);

[[nodiscard]] bool isRunning(pid_t pid);

} // namespace lyrewave::Processes
