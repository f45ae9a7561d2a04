/*
 * Chooses what a launch does from its arguments and the removal flags in the defaults, then calls
 * the matching function. `makeLaunchDecision` is more than a query: on finding another copy's
 * removal flag it deletes the preferences domain. `runLaunchDecision` therefore calls it once and
 * acts on that result.
 */
#include "AddOnKit/Launch/LaunchDecision.h"

#include "AddOnKit/Log/AddOnLog.h"
#include "AddOnKit/Removal/AddOnFiles.h"
#include "AddOnShared/AddOnSignals.h"
#include "LyrewaveKit/LockScreen/LockScreenSettings.h"

#include <algorithm>

namespace lyrewave {

namespace {

bool contains(const std::vector<std::string>& arguments, std::string_view argument) {
    return std::ranges::find(arguments, argument) != arguments.end();
}

} // namespace

LaunchDecision makeLaunchDecision(const LaunchInputs& inputs) {
    // The order of the checks is the rule: with both arguments present the add-on uninstalls, and
    // the main app's removal request is not withdrawn.
    if (contains(inputs.arguments, AddOnSignals::uninstallArgument))
        return LaunchDecision::uninstall;
    if (contains(inputs.arguments, AddOnSignals::installedArgument))
        return LaunchDecision::run;
    // A missing flag is not true either, so an ordinary launch ends here without reading any file
    // identity.
    if (inputs.defaults.boolean(AddOnFiles::removalPendingKey) != true)
        return LaunchDecision::run;

    if (const auto stored = inputs.defaults.string(AddOnFiles::removalBundleIdentityKey)) {
        const auto mine = inputs.identity(AddOnFiles::resolvingLinks(inputs.bundleURL));
        // An identity that cannot be read never matches, so doubt leads to running, not to
        // removing.
        if (mine && *mine == *stored)
            return LaunchDecision::finishRemoval;
    }
    AddOnLog::logger("removal").notice(
        "launch: a removal flag left by another copy of the add-on; clearing it");
    if (auto domain = Defaults::domain(inputs.preferencesDomain)) {
        domain->removeDomain();
        domain->synchronize();
    }
    return LaunchDecision::run;
}

void runLaunchDecision(const LaunchInputs& inputs, std::optional<Defaults> sharedDefaults,
                       const std::function<void()>& finishRemoval, const std::function<void()>& uninstall,
                       const std::function<void()>& run) {
    switch (makeLaunchDecision(inputs)) {
    case LaunchDecision::uninstall:
        uninstall();
        return;
    case LaunchDecision::finishRemoval:
        finishRemoval();
        return;
    case LaunchDecision::run:
        break;
    }
    // The argument is looked for again because `run` is also the decision for launches without it,
    // which must leave a removal request standing.
    if (contains(inputs.arguments, AddOnSignals::installedArgument) && sharedDefaults) {
        // One write, which the main app sees whole.
        sharedDefaults->change([](Defaults::Dictionary& suite) {
            LockScreenSettings::removalRequested.remove(suite);
            LockScreenSettings::removalTargetInstallID.remove(suite);
        });
        sharedDefaults->synchronize();
    }
    run();
}

} // namespace lyrewave
