#include "LyrewaveKit/Widget/Visibility/WidgetPlaybackVisibility.h"

namespace lyrewave::WidgetPlaybackVisibility {

bool hasPlayback(PlayerState state) {
    switch (state) {
    case PlayerState::playing:
    case PlayerState::paused:
    case PlayerState::fastForwarding:
    case PlayerState::rewinding:
        return true;
    case PlayerState::unknown:
    case PlayerState::stopped:
        return false;
    }
    return false;
}

bool hasPlayback(bool first, bool second, PlayerState state) {
    return first && second && hasPlayback(state);
}

bool isAlwaysVisible(const WidgetManifest& manifest, std::optional<bool> override_) {
    if (manifest.alwaysVisible != true && manifest.supportsNoPlayback != true)
        return false;
    return override_.value_or(manifest.alwaysVisible == true);
}

bool wantsWindow(bool alwaysVisible, bool ignoresPlayback, bool hasPlayback) {
    return alwaysVisible || (!ignoresPlayback && hasPlayback);
}

std::set<std::string> idsToShow(const std::map<std::string, bool>& alwaysVisible, bool hasPlayback) {
    std::set<std::string> ids;
    for (const auto& [id, always] : alwaysVisible)
        if (hasPlayback || always)
            ids.insert(id);
    return ids;
}

ChoiceChangePlan choiceChangePlan(const std::map<std::string, WindowState>& windows, bool ignoresPlayback,
                                  bool hasPlayback) {
    ChoiceChangePlan plan;
    std::set<std::string> out;
    for (const auto& [id, window] : windows) {
        const bool wanted = wantsWindow(window.alwaysVisible, ignoresPlayback, hasPlayback);
        if (wanted && !window.isShown)
            plan.orderFront.insert(id);
        else if (!wanted && window.isShown)
            out.insert(id);
    }
    if (ignoresPlayback)
        plan.orderOut = std::move(out);
    else
        plan.scheduleHide = !out.empty();
    return plan;
}

} // namespace lyrewave::WidgetPlaybackVisibility
