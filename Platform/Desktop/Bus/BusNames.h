#pragma once

#include <string_view>

/// Where the family's programs meet on the session bus. Programs built elsewhere use the same names.
namespace lyrewave::BusNames {

/// Carries the notification signals and each program's application object.
inline constexpr std::string_view objectPath = "/pl/brindlemoss/Lyrewave";

/// Signals `Darwin(s name)` and `Distributed(s name, a{sv} userInfo)`.
inline constexpr std::string_view notificationInterface = "pl.brindlemoss.Lyrewave.Notifications";

/// Method `Terminate()`, served under the bus name `<bundle identifier>.p<pid>`.
inline constexpr std::string_view applicationInterface = "pl.brindlemoss.Lyrewave.Application";

} // namespace lyrewave::BusNames
