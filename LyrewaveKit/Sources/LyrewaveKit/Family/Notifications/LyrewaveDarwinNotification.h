#pragma once

#include <string>
#include <string_view>

/// Names sent as the session bus's `Darwin(s name)` signal.
/// The Darwin notification names of the family's programs. Each is "pl.brindlemoss.Lyrewave." and an event
/// word, and other programs of the family post and observe the same texts.
namespace lyrewave::LyrewaveDarwinNotification {

inline constexpr std::string_view widgetWindowLevelChanged =
    "pl.brindlemoss.Lyrewave.widgetWindowLevelChanged";
inline constexpr std::string_view widgetVisibilityChanged = "pl.brindlemoss.Lyrewave.widgetVisibilityChanged";
inline constexpr std::string_view widgetMotionArtworkChanged =
    "pl.brindlemoss.Lyrewave.widgetMotionArtworkChanged";
inline constexpr std::string_view widgetCardShadowChanged = "pl.brindlemoss.Lyrewave.widgetCardShadowChanged";
inline constexpr std::string_view widgetReducedCornersChanged =
    "pl.brindlemoss.Lyrewave.widgetReducedCornersChanged";
inline constexpr std::string_view activeWidgetsChanged = "pl.brindlemoss.Lyrewave.activeWidgetsChanged";
inline constexpr std::string_view installedWidgetsChanged = "pl.brindlemoss.Lyrewave.installedWidgetsChanged";
/// Posted by the main app.
inline constexpr std::string_view playerStateChanged = "pl.brindlemoss.Lyrewave.playerStateChanged";
inline constexpr std::string_view widgetEnabledChanged = "pl.brindlemoss.Lyrewave.widgetEnabledChanged";
inline constexpr std::string_view dockEnabledChanged = "pl.brindlemoss.Lyrewave.dockEnabledChanged";
inline constexpr std::string_view statusItemSettingsChanged =
    "pl.brindlemoss.Lyrewave.statusItemSettingsChanged";
inline constexpr std::string_view mainStatusItemSettingsChanged =
    "pl.brindlemoss.Lyrewave.mainStatusItemSettingsChanged";
inline constexpr std::string_view topAlbumsPeriodChanged = "pl.brindlemoss.Lyrewave.topAlbumsPeriodChanged";
/// Posted by the main app when it quits.
inline constexpr std::string_view mainAppWillTerminate = "pl.brindlemoss.Lyrewave.mainAppWillTerminate";
inline constexpr std::string_view dockShouldQuit = "pl.brindlemoss.Lyrewave.dockShouldQuit";
inline constexpr std::string_view widgetShouldQuit = "pl.brindlemoss.Lyrewave.widgetShouldQuit";
inline constexpr std::string_view widgetHelperWillQuit = "pl.brindlemoss.Lyrewave.widgetHelperWillQuit";
inline constexpr std::string_view dockHelperWillQuit = "pl.brindlemoss.Lyrewave.dockHelperWillQuit";
inline constexpr std::string_view dockHelperUserQuit = "pl.brindlemoss.Lyrewave.dockHelperUserQuit";
inline constexpr std::string_view helperSessionEnding = "pl.brindlemoss.Lyrewave.helperSessionEnding";
inline constexpr std::string_view scrobblesAccepted = "pl.brindlemoss.Lyrewave.scrobblesAccepted";
inline constexpr std::string_view lockScreenConfigurationChanged =
    "pl.brindlemoss.Lyrewave.lockScreenConfigurationChanged";

// Per-widget names: the prefix and the identifier as it is, dots and all, with nothing escaped.

/// After the widget was installed or updated.
[[nodiscard]] inline std::string widgetUpdated(std::string_view id) {
    return "pl.brindlemoss.Lyrewave.widgetUpdated." + std::string(id);
}

/// After one of the widget's settings was stored.
[[nodiscard]] inline std::string widgetSettingsChanged(std::string_view id) {
    return "pl.brindlemoss.Lyrewave.widgetSettingsChanged." + std::string(id);
}

/// After the widget's settings were reset.
[[nodiscard]] inline std::string widgetReset(std::string_view id) {
    return "pl.brindlemoss.Lyrewave.widgetReset." + std::string(id);
}

} // namespace lyrewave::LyrewaveDarwinNotification
