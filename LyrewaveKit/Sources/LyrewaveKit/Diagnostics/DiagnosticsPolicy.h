#pragma once

#include "LyrewaveKit/Family/BuildChannel/BuildChannel.h"
#include "Platform/Defaults/Defaults.h"

#include <functional>
#include <optional>
#include <string_view>

/// Collection is always on for beta builds and the user's choice on release builds.
namespace lyrewave::DiagnosticsPolicy {

/// A Boolean in the program's own settings.
inline constexpr std::string_view collectionEnabledKey = "diagnosticsCollectionEnabled";

[[nodiscard]] constexpr bool collectionEnabled(BuildChannel channel, std::optional<bool> stored) {
    return channel == BuildChannel::beta || stored.value_or(false);
}

/// Only a release build's choice is the user's, and so only it is kept.
[[nodiscard]] constexpr bool persistsUserChoice(BuildChannel channel) {
    return channel == BuildChannel::release;
}

[[nodiscard]] constexpr bool toggleEnabled(BuildChannel channel) {
    return channel == BuildChannel::release;
}

} // namespace lyrewave::DiagnosticsPolicy

/// Withdraws an opt-in of older versions once, so that collection stays off until the user opts in anew.
namespace lyrewave::DiagnosticsDefaultsReset {

inline constexpr std::string_view markerKey = "diagnosticsCollectionDefaultsResetV1";

inline void run(const std::function<bool()>& hasRun, const std::function<void()>& markRun,
                const std::function<void()>& clearStoredSetting) {
    if (hasRun())
        return;
    clearStoredSetting();
    markRun();
}

inline void runIfNeeded(Defaults& defaults) {
    run([&] { return defaults.boolean(markerKey).value_or(false); }, [&] { defaults.set(markerKey, true); },
        [&] { defaults.remove(DiagnosticsPolicy::collectionEnabledKey); });
}

} // namespace lyrewave::DiagnosticsDefaultsReset
