/*
 * Maps the three stacking levels of widget windows to a display name, an AppKit window level
 * number and a set of collection behaviour flags. Each mapping is a constexpr switch without a
 * default, followed by a fallback for a value that is no enumerator. A new level needs an entry in
 * `casesOf` and a case in each of the three switches.
 */
#pragma once

#include "Platform/Base/Enum.h"

#include <array>
#include <string_view>

namespace lyrewave {

/// How widget windows stack. Codes as its raw value.
enum class WidgetWindowLevel { desktop = 0, normal = 1, floating = 2 };

constexpr auto casesOf(WidgetWindowLevel) {
    using enum WidgetWindowLevel;
    // Written out by hand in ascending raw value, 0 to 2.
    return std::array{desktop, normal, floating};
}

/// How the window system treats a window of the level.
struct WidgetWindowBehavior {
    bool joinsAllSpaces = false;
    bool stationary = false;
    bool ignoresCycle = false;
    bool fullScreenNone = false;
    bool fullScreenAuxiliary = false;
    bool managed = false;

    bool operator==(const WidgetWindowBehavior&) const = default;
};

/// The level of desktop icons, above the desktop's picture.
inline constexpr int desktopIconWindowLevel = -2'147'483'603;
inline constexpr int normalWindowLevel = 0;
inline constexpr int floatingWindowLevel = 3;

[[nodiscard]] constexpr std::string_view displayName(WidgetWindowLevel level) {
    switch (level) {
    case WidgetWindowLevel::desktop:
        return "Desktop (behind all windows)";
    case WidgetWindowLevel::normal:
        return "Normal window";
    case WidgetWindowLevel::floating:
        return "Always on top";
    }
    return {};
}

[[nodiscard]] constexpr int nsWindowLevel(WidgetWindowLevel level) {
    switch (level) {
    case WidgetWindowLevel::desktop:
        // One step above the icons, at -2'147'483'602, yet still far below normal windows at 0.
        return desktopIconWindowLevel + 1;
    case WidgetWindowLevel::normal:
        return normalWindowLevel;
    case WidgetWindowLevel::floating:
        return floatingWindowLevel;
    }
    return normalWindowLevel;
}

[[nodiscard]] constexpr WidgetWindowBehavior collectionBehavior(WidgetWindowLevel level) {
    switch (level) {
    case WidgetWindowLevel::desktop:
        return {.joinsAllSpaces = true, .stationary = true, .ignoresCycle = true, .fullScreenNone = true};
    case WidgetWindowLevel::normal:
        return {.managed = true};
    case WidgetWindowLevel::floating:
        // Joins all Spaces as the desktop level does, but may also accompany a full-screen window,
        // which `fullScreenNone` rules out there.
        return {.joinsAllSpaces = true, .fullScreenAuxiliary = true};
    }
    return {};
}

} // namespace lyrewave
