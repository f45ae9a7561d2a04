#pragma once

#include <string_view>

/// The distributed notices and launch arguments that the add-on and its installer exchange.
namespace lyrewave::AddOnSignals {

/// Asks a running add-on for its status.
inline constexpr std::string_view statusRequest = "pl.brindlemoss.Lyrewave.LockScreenAddOn.statusRequest";
/// The add-on's status, with `connectedKey` and `versionKey` in its user info.
inline constexpr std::string_view status = "pl.brindlemoss.Lyrewave.LockScreenAddOn.status";
/// Asks every running add-on to quit.
inline constexpr std::string_view quit = "pl.brindlemoss.Lyrewave.LockScreenAddOn.quit";

/// Bool: whether the add-on is connected to the main app.
inline constexpr std::string_view connectedKey = "connected";
/// String: the add-on's version.
inline constexpr std::string_view versionKey = "version";

/// The add-on removes itself and quits.
inline constexpr std::string_view uninstallArgument = "--uninstall";
/// The add-on was just installed by the installer.
inline constexpr std::string_view installedArgument = "--installed";

} // namespace lyrewave::AddOnSignals
