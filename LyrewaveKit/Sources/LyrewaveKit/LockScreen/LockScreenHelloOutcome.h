#pragma once

#include <optional>
#include <string>

namespace lyrewave {

/// How the main app deals with a hello while it may have asked the add-on to remove itself.
enum class LockScreenHelloOutcome { answer, deliverRemoval, supersedeRemoval };

/// A removal applies to the installation that it was meant for, or to any when either side does not
/// say which; a new installation that says it supersedes the removal escapes it.
[[nodiscard]] constexpr LockScreenHelloOutcome
decideHelloOutcome(bool removalRequested, const std::optional<std::string>& targetInstallID,
                   const std::optional<std::string>& helloInstallID, bool supersedesRemoval) {
    if (!removalRequested)
        return LockScreenHelloOutcome::answer;
    if (supersedesRemoval)
        return LockScreenHelloOutcome::supersedeRemoval;
    if (!targetInstallID || !helloInstallID || *targetInstallID == *helloInstallID)
        return LockScreenHelloOutcome::deliverRemoval;
    return LockScreenHelloOutcome::supersedeRemoval;
}

/// Whether the hello becomes the new sighting: one that is being removed does not.
[[nodiscard]] constexpr bool recordsSighting(LockScreenHelloOutcome outcome) {
    return outcome != LockScreenHelloOutcome::deliverRemoval;
}

} // namespace lyrewave
