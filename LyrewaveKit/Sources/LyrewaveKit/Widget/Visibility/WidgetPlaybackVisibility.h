#pragma once

#include "LyrewaveKit/Player/Model/PlayerState.h"
#include "LyrewaveKit/Widget/Package/WidgetManifest.h"

#include <map>
#include <optional>
#include <set>
#include <string>

/// Which widget windows are wanted on screen: normally only while something plays; an always-visible one
/// also without playback.
namespace lyrewave::WidgetPlaybackVisibility {

/// How long windows stay after playback stops.
inline constexpr double hideDelay = 1.5;

struct WindowState {
    bool alwaysVisible = false;
    bool isShown = false;

    bool operator==(const WindowState&) const = default;
};

struct ChoiceChangePlan {
    std::set<std::string> orderFront;
    std::set<std::string> orderOut;
    /// Ask the hide debouncer for a delayed hide.
    bool scheduleHide = false;

    [[nodiscard]] bool isEmpty() const { return orderFront.empty() && orderOut.empty() && !scheduleHide; }

    bool operator==(const ChoiceChangePlan&) const = default;
};

/// True while playing, paused, fast-forwarding or rewinding.
[[nodiscard]] bool hasPlayback(PlayerState state);
/// Only when both of the caller's conditions hold as well.
[[nodiscard]] bool hasPlayback(bool first, bool second, PlayerState state);

/// Only a manifest that declares `alwaysVisible` or `supportsNoPlayback` can stay without playback; then
/// the user's choice decides, and without one whether the manifest declares `alwaysVisible`.
[[nodiscard]] bool isAlwaysVisible(const WidgetManifest& manifest, std::optional<bool> override_);

[[nodiscard]] bool wantsWindow(bool alwaysVisible, bool ignoresPlayback, bool hasPlayback);

/// Every window while something plays, else the always-visible ones.
[[nodiscard]] std::set<std::string> idsToShow(const std::map<std::string, bool>& alwaysVisible,
                                              bool hasPlayback);

/// After the user's choice changed: wanted windows come at once; unwanted ones go at once when playback is
/// ignored, otherwise later, through the hide debouncer, which looks at playback again.
[[nodiscard]] ChoiceChangePlan choiceChangePlan(const std::map<std::string, WindowState>& windows,
                                                bool ignoresPlayback, bool hasPlayback);

} // namespace lyrewave::WidgetPlaybackVisibility
