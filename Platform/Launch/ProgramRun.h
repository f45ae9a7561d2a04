#pragma once

#include "Platform/Files/FileError.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace lyrewave {

/// How a program that ran to its end ended.
struct ProgramOutcome {
    /// Its exit status as a shell gives it: 128 plus the number of a signal that ended it.
    int status = 0;
    /// Everything that it wrote to its standard error, as it came.
    std::string errors;

    bool operator==(const ProgramOutcome&) const = default;
};

/// Starting programs without a shell. The arguments reach the program as they stand, the first of them
/// being its `argv[0]`; it inherits the environment and no descriptor but its standard three. A process
/// started with SIGCHLD ignored, which would lose its children's exit statuses, gets the default back.
namespace ProgramRun {

/// The executable that a shell would run for `name`: the name itself when it holds a "/", else the first
/// executable file of that name in a folder of `$PATH`.
[[nodiscard]] std::optional<Path> findProgram(std::string_view name);

/// Runs the program as a child with standard input and output on the null device, collects its standard
/// error and waits for its end, blocking the calling thread. Throws `FileError` naming the executable
/// when it cannot be started (the kernel's own refusal of the exec included).
[[nodiscard]] ProgramOutcome run(const Path& executable, const std::vector<std::string>& arguments);

/// Starts the program detached: in a session of its own, not a child of the caller (so it outlives it
/// and is never its zombie), its signal mask and dispositions at their defaults and its standard three on
/// the null device. Returns its process id once it has been executed; throws `FileError` naming the
/// executable when it cannot be.
pid_t startDetached(const Path& executable, const std::vector<std::string>& arguments);

} // namespace ProgramRun
} // namespace lyrewave
