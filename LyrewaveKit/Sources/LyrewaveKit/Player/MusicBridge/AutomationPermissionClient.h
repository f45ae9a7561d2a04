#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Scripting/ScriptError.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace lyrewave {

enum class AutomationPermissionStatus { granted, denied, notDetermined, playerNotRunning };

/// 0 granted, -600 player not running, -1743 denied, anything else not determined.
[[nodiscard]] AutomationPermissionStatus automationPermissionStatus(std::int64_t status);
/// A failed script's number read the same way; an error without a number is not determined.
[[nodiscard]] AutomationPermissionStatus automationPermissionStatus(const ScriptError& error);

/// Whether the player's service can be driven, without asking the user: the status of a ping to the bus
/// name that stands for it, as `MprisPlayerNames` resolves it. Blocks up to the call time-out.
[[nodiscard]] std::int64_t automationPermissionOSStatus(PlayerType player);

/// The permission to drive a player. Nothing on this desktop asks the user for consent, so a player that
/// answers a ping is `granted`.
struct AutomationPermissionClient {
    /// Safe from any thread but the main one while a player of this process serves there: it blocks
    /// until the player answers.
    std::function<AutomationPermissionStatus(PlayerType)> status;

    /// A player that does not run gives `playerNotRunning` without a call to it.
    [[nodiscard]] static AutomationPermissionStatus liveStatus(PlayerType player);
};

/// The registry's entry `automationPermissionClient`; the test and preview values answer `granted`.
struct AutomationPermissionClientKey {
    using Value = AutomationPermissionClient;
    static constexpr std::string_view name = "automationPermissionClient";
    static AutomationPermissionClient liveValue() { return {&AutomationPermissionClient::liveStatus}; }
    static AutomationPermissionClient placeholderValue() {
        return {[](PlayerType) { return AutomationPermissionStatus::granted; }};
    }
    static AutomationPermissionClient previewValue() { return placeholderValue(); }
};

} // namespace lyrewave
