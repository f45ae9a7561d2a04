#pragma once

#include "LyrewaveKit/Widget/Package/WidgetManifest.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// The outline and shadow that the host gives every card widget instead of the widget's own: a rounded
/// rectangle with continuous corners, cut with a clip path, and an optional soft drop shadow. The page
/// marks its card element with the class "lw-card".
namespace lyrewave::WidgetCardShape {

inline constexpr std::string_view cardClass = "lw-card";
/// On the root element while the shadow is on.
inline constexpr std::string_view shadowClass = "lw-card-shadow";
/// The corner radius in px.
inline constexpr std::string_view radiusProperty = "--lw-card-radius";
inline constexpr std::string_view parentShadowFilter = "drop-shadow(0 2px 3px rgba(0, 0, 0, 0.14))";
inline constexpr std::string_view rootShadowFilter = "drop-shadow(0 3px 3.5px rgba(0, 0, 0, 0.12))";
inline constexpr std::string_view neutralFilter = "drop-shadow(0 0 0 transparent)";
inline constexpr double cornerRadius = 27;
inline constexpr double reducedCornerRadius = 6;
/// Twice a corner's extent at the normal radius.
inline constexpr double minimumSide = 2 * 1.52866 * 27;

/// The style sheet for a corner radius in px. Numbers are written the same in every locale.
[[nodiscard]] std::string style(double radius);

/// Installs the style (corners reduced only for an artwork card whose user chose so) and sets the shadow;
/// nothing for a manifest that declares no card.
[[nodiscard]] std::optional<std::string> injectionScript(const WidgetManifest& manifest, bool shadowOn,
                                                         bool reducedCorners);

[[nodiscard]] std::string shadowScript(bool on);

/// Sets the radius to 6 px or 27 px on the root element, over the style sheet's.
[[nodiscard]] std::string radiusScript(bool reducedCorners);

/// False when suppressed, without asking the condition; else the condition.
[[nodiscard]] inline bool gate(bool suppressed, const std::function<bool()>& condition) {
    return !suppressed && condition();
}

} // namespace lyrewave::WidgetCardShape
