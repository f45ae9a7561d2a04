#pragma once

#include "Platform/Async/Task.h"
#include "Platform/Files/FileError.h"

#include <functional>
#include <string_view>

namespace lyrewave {

/// Starts the installed add-on, in the background and without arguments.
struct LockScreenAddOnLauncher {
    /// Ends once the program runs; fails with the system's error.
    std::function<Task<void>(Path bundle)> launch;

    [[nodiscard]] static LockScreenAddOnLauncher liveValue();
    [[nodiscard]] static LockScreenAddOnLauncher placeholderValue();
};

struct LockScreenAddOnLauncherKey {
    using Value = LockScreenAddOnLauncher;
    static constexpr std::string_view name = "lockScreenAddOnLauncher";
    static Value liveValue() { return LockScreenAddOnLauncher::liveValue(); }
    static Value placeholderValue() { return LockScreenAddOnLauncher::placeholderValue(); }
};

} // namespace lyrewave
