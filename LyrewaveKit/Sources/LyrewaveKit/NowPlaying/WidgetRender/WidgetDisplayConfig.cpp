/*
 * Gives English labels for the three card settings and settles what a tap does once it is known
 * whether play/pause can be offered. Each function works from its arguments alone.
 */
#include "LyrewaveKit/NowPlaying/WidgetRender/WidgetDisplayConfig.h"

namespace lyrewave {

std::string_view title(WidgetTimeDisplay display) {
    switch (display) {
    case WidgetTimeDisplay::none:
        return "None";
    case WidgetTimeDisplay::elapsed:
        return "Elapsed";
    case WidgetTimeDisplay::remaining:
        return "Remaining";
    case WidgetTimeDisplay::both:
        return "Both";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer, and gives
    // an empty label.
    return {};
}

std::string_view title(WidgetControlsLevel level) {
    switch (level) {
    case WidgetControlsLevel::full:
        return "Full";
    case WidgetControlsLevel::transport:
        return "Transport only";
    case WidgetControlsLevel::none:
        return "None";
    }
    return {};
}

std::string_view title(WidgetTapAction action) {
    switch (action) {
    case WidgetTapAction::automatic:
        return "Automatic";
    case WidgetTapAction::playPause:
        return "Play / Pause";
    case WidgetTapAction::openApp:
        return "Open Lyrewave";
    case WidgetTapAction::openPlayer:
        return "Open player";
    case WidgetTapAction::none:
        return "Do nothing";
    }
    return {};
}

// The result is never `automatic`, unless this function changes. An explicit `playPause` passes
// through even when `playPauseAvailable` is false.
WidgetTapAction resolved(WidgetTapAction action, bool playPauseAvailable) {
    if (action != WidgetTapAction::automatic)
        return action;
    return playPauseAvailable ? WidgetTapAction::playPause : WidgetTapAction::openPlayer;
}

} // namespace lyrewave
