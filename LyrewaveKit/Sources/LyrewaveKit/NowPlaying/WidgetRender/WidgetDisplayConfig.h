#pragma once

#include "Platform/Base/Enum.h"

#include <string_view>

namespace lyrewave {

/// Which time texts the large card shows under its bar.
enum class WidgetTimeDisplay { none, elapsed, remaining, both };

constexpr auto casesOf(WidgetTimeDisplay) {
    using enum WidgetTimeDisplay;
    return namedCases<WidgetTimeDisplay>(
        {{none, "none"}, {elapsed, "elapsed"}, {remaining, "remaining"}, {both, "both"}});
}

/// Which controls a card shows: `full` adds love, shuffle and repeat to the transport.
enum class WidgetControlsLevel { full, transport, none };

constexpr auto casesOf(WidgetControlsLevel) {
    using enum WidgetControlsLevel;
    return namedCases<WidgetControlsLevel>({{full, "full"}, {transport, "transport"}, {none, "none"}});
}

/// What a tap on the card does.
enum class WidgetTapAction { automatic, playPause, openApp, openPlayer, none };

constexpr auto casesOf(WidgetTapAction) {
    using enum WidgetTapAction;
    return namedCases<WidgetTapAction>({{automatic, "automatic"},
                                        {playPause, "playPause"},
                                        {openApp, "openApp"},
                                        {openPlayer, "openPlayer"},
                                        {none, "none"}});
}

[[nodiscard]] std::string_view title(WidgetTimeDisplay display);
[[nodiscard]] std::string_view title(WidgetControlsLevel level);
[[nodiscard]] std::string_view title(WidgetTapAction action);

/// `automatic` as play/pause when `playPauseAvailable`, else as opening the player; any other action
/// as it is.
[[nodiscard]] WidgetTapAction resolved(WidgetTapAction action, bool playPauseAvailable);

/// What one now-playing card shows and what a tap on it does. Decoding needs all six keys with valid
/// values; a caller falls back to the whole `default_`.
struct WidgetDisplayConfig {
    bool showArtist;
    bool showAlbum;
    bool showProgress;
    WidgetTimeDisplay timeDisplay;
    WidgetControlsLevel controls;
    WidgetTapAction tapAction;

    static const WidgetDisplayConfig default_;

    static void codingFields(auto& field, auto& self) {
        field("showArtist", self.showArtist);
        field("showAlbum", self.showAlbum);
        field("showProgress", self.showProgress);
        field("timeDisplay", self.timeDisplay);
        field("controls", self.controls);
        field("tapAction", self.tapAction);
    }

    bool operator==(const WidgetDisplayConfig&) const = default;
};

inline constexpr WidgetDisplayConfig WidgetDisplayConfig::default_{.showArtist = true,
                                                                   .showAlbum = false,
                                                                   .showProgress = true,
                                                                   .timeDisplay = WidgetTimeDisplay::elapsed,
                                                                   .controls = WidgetControlsLevel::full,
                                                                   .tapAction = WidgetTapAction::automatic};

} // namespace lyrewave
