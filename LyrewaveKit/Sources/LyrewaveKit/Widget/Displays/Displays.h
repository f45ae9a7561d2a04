#pragma once

#include "LyrewaveKit/Family/DisplayGeometry/DisplayGeometry.h"
#include "LyrewaveKit/Widget/Placement/DisplaySetupKey.h"
#include "LyrewaveKit/Widget/Placement/PlacementScreen.h"
#include "Platform/Desktop/Screens/Screens.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The connected screens as widget placement names them. Each call asks the screen list anew, so two calls
// can see different screens when displays change in between. The first screen of the list is the main
// one.

namespace lyrewave {

/// The screen's number in decimal; for no screen, or one without a number, `mainDisplayIdentifier()`.
[[nodiscard]] std::string displayIdentifier(const Screen* screen);

/// The main screen's number in decimal; "0", the number of no display, when there is no screen.
[[nodiscard]] std::string mainDisplayIdentifier();

/// The text of the display's UUID; without one, `displayIdentifier(&screen)`.
[[nodiscard]] std::string stableDisplayIdentifier(const Screen& screen);

/// One record per connected screen, in the list's order; only the first is main.
[[nodiscard]] std::vector<PlacementScreen> placementScreens();

/// The key of the displays connected now.
[[nodiscard]] DisplaySetupKey currentDisplaySetup();

/// The first connected screen whose display identifier is `forDisplayId`.
[[nodiscard]] std::optional<Screen> screen(std::string_view forDisplayId);

/// `absoluteToNormalized` and `normalizedToAbsolute` in the screen's visible frame.
[[nodiscard]] Point absoluteToNormalized(Point origin, Size windowSize, const Screen& screen);
[[nodiscard]] Point normalizedToAbsolute(Point fraction, Size windowSize, const Screen& screen);

} // namespace lyrewave
