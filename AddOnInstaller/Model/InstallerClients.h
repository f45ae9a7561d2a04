#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Files/FileError.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lyrewave {

/// Every way in which the installer reaches beyond its own memory. A failing operation throws; the
/// installer shows the exception's `what()`. The asynchronous ones resume their caller on its executor.
struct InstallerClients {
    /// Restores what `preparePreferences` cleared.
    using Restore = std::function<void()>;

    std::function<bool(const Path&)> exists;
    /// Makes the destination's folder and those above it, then copies the item, keeping modes and links.
    /// An item already at the destination makes it fail.
    std::function<Task<>(Path source, Path destination)> copy;
    /// Moves an item; never replaces one at the destination.
    std::function<void(const Path& from, const Path& to)> rename;
    std::function<Task<>(Path item)> moveToTrash;
    /// Deletes an item, a folder with all it holds.
    std::function<void(const Path&)> removeItem;
    /// Removes the quarantine attribute from the item and all it holds.
    std::function<void(const Path&)> removeQuarantine;
    /// The copies of the add-on that the system knows of.
    std::function<std::vector<Path>()> otherCopies;
    /// The add-on processes that run now.
    std::function<std::vector<std::int32_t>()> runningPIDs;
    /// Asks every running add-on to quit.
    std::function<void()> postQuit;
    /// Sends SIGTERM; throws `std::system_error` with the errno.
    std::function<void(std::int32_t)> signal;
    /// Starts the bundle detached, with these arguments.
    std::function<Task<>(Path app, std::vector<std::string> arguments)> launch;
    /// Saves and clears the add-on's pending-removal preferences.
    std::function<Restore()> preparePreferences;
    /// Opens a URL with the desktop's handler.
    std::function<void(const std::string&)> open;
    /// The completion sound.
    std::function<void()> playSound;
    /// Asks the application to end.
    std::function<void()> close;
    /// Every wait sleeps on it.
    std::reference_wrapper<Clock> clock;

    /// The clients on the real system, from the live component, which only a program links. `close` asks
    /// the application to end. Call on the main thread; the copy and the launch do their work on the pool.
    [[nodiscard]] static InstallerClients live(std::function<void()> close);
};

} // namespace lyrewave
