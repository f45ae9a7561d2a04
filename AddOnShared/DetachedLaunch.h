#pragma once

#include "Platform/Files/FileError.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

/// Starts an application bundle through the open command, so that it is no child of the caller and
/// outlives it.
namespace lyrewave::DetachedLaunch {

/// The open command exited with a status other than 0.
class Failure : public std::runtime_error {
public:
    Failure(std::int32_t status, std::string output);

    /// The command's exit status.
    std::int32_t status;
    /// What it wrote to standard error, trimmed. `what()` is this text, or "open exited with status N"
    /// when it is empty.
    std::string output;
};

/// The open command in use. By default the program "lyrewave-open" beside the running executable, which
/// is where a bundle carries it. Safe on any thread.
[[nodiscard]] Path openExecutable();
void setOpenExecutable(Path executable);

/// "-n", "-g", the bundle's path, then "--args" and the arguments when there are any.
[[nodiscard]] std::vector<std::string> arguments(const Path& app, const std::vector<std::string>& arguments);

/// Runs the open command and blocks until it has exited. Throws `FileError` when it cannot be started
/// and `Failure` when it fails.
void launch(const Path& app, const std::vector<std::string>& arguments);

} // namespace lyrewave::DetachedLaunch
