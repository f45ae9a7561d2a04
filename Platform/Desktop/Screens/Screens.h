#pragma once

#include "Platform/Base/Geometry.h"
#include "Platform/Base/Subscription.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lyrewave {

/// One connected screen, in global coordinates: points, y growing upwards from the bottom-left corner
/// of the primary screen.
struct Screen {
    /// Stable for the connector from run to run, never 0.
    std::uint32_t number = 0;
    /// The display's UUID in upper-case text: from its maker, model and serial number, else, for a display
    /// that reports no serial number, from its connector's name.
    std::string uuid;
    /// The connector, such as "HDMI-1".
    std::string name;
    Rect frame;
    /// The frame without panels and docks.
    Rect visibleFrame;
    /// Pixels a point.
    double backingScaleFactor = 1;

    bool operator==(const Screen&) const = default;
};

/// A screen as the window system describes it: y growing downwards from the top-left corner of the
/// whole desktop.
struct ScreenDescription {
    std::string connector;
    std::string maker;
    std::string model;
    std::string serialNumber;
    Rect geometry;
    Rect availableGeometry;
    bool isPrimary = false;
    double devicePixelRatio = 1;
};

/// The screens in global coordinates, the primary one first, the others in the order given.
[[nodiscard]] std::vector<Screen> arrangedScreens(const std::vector<ScreenDescription>& descriptions);

/// Where the connected screens come from. Its live value asks Qt's application, on the main thread, at
/// each call, and finds none before that application exists; tests put their own screens in place with
/// a `DependencyOverride<ScreenListKey>`.
struct ScreenList {
    std::function<std::vector<Screen>()> current;
    /// Calls back on the main thread after screens come, go, move, change size or trade the primary
    /// role, until the subscription ends. Call it on the main thread.
    std::function<Subscription(std::function<void()> changed)> observeChanges;
};

struct ScreenListKey {
    using Value = ScreenList;
    static ScreenList liveValue();
    static ScreenList placeholderValue();
};

} // namespace lyrewave
