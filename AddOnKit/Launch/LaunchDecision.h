#pragma once

#include "Platform/Defaults/Defaults.h"
#include "Platform/Files/FileError.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// What a launch of the add-on does, decided before anything else happens.
enum class LaunchDecision {
    run,
    /// An earlier run of this very bundle began removing it and was cut short.
    finishRemoval,
    /// Asked to by "--uninstall".
    uninstall,
};

/// The facts a launch decides on.
struct LaunchInputs {
    /// The whole argument vector, program path first. An argument counts when it is a whole element.
    std::vector<std::string> arguments;
    /// The add-on's own defaults, which hold "removalPending" and "removalBundleIdentity".
    Defaults defaults;
    /// The running bundle.
    Path bundleURL;
    /// The file identity of an item, as the self-removal stored it.
    std::function<std::optional<std::string>(const Path&)> identity;
    /// The add-on's preferences domain, its bundle identifier.
    std::string preferencesDomain;
};

/// "--uninstall" wins over everything; "--installed" runs without looking at the removal flags; a pending
/// removal of this bundle (the same file identity, symbolic links resolved) is finished. A removal flag
/// that belongs to another copy, or to no readable identity, must not remove this one: the whole
/// preferences domain is removed, and the add-on runs.
[[nodiscard]] LaunchDecision makeLaunchDecision(const LaunchInputs& inputs);

/// Decides and calls exactly one of the three. Before `run`, a launch by the installer withdraws the main
/// app's removal request from the family's shared suite, directly, so that no change notice goes out.
void runLaunchDecision(const LaunchInputs& inputs, std::optional<Defaults> sharedDefaults,
                       const std::function<void()>& finishRemoval, const std::function<void()>& uninstall,
                       const std::function<void()>& run);

} // namespace lyrewave
