#pragma once

#include <functional>

namespace lyrewave {

/// What the installer window's buttons run.
struct InstallerActions {
    std::function<void()> install;
    std::function<void()> tryAgain;
    std::function<void()> openAppStore;
    std::function<void()> finish;
    std::function<void()> quit;
};

} // namespace lyrewave
