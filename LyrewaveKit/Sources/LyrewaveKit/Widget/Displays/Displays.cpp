#include "LyrewaveKit/Widget/Displays/Displays.h"

#include "Platform/Dependencies/Dependencies.h"

#include <ranges>

namespace lyrewave {
namespace {

std::vector<Screen> connectedScreens() {
    return dependency<ScreenListKey>().current();
}

std::string numberText(const Screen& screen, const std::string& fallback) {
    return screen.number != 0 ? std::to_string(screen.number) : fallback;
}

std::string mainIdentifier(const std::vector<Screen>& screens) {
    if (screens.empty() || screens.front().number == 0)
        return "0";
    return std::to_string(screens.front().number);
}

} // namespace

std::string displayIdentifier(const Screen* screen) {
    if (screen && screen->number != 0)
        return std::to_string(screen->number);
    return mainDisplayIdentifier();
}

std::string mainDisplayIdentifier() {
    return mainIdentifier(connectedScreens());
}

std::string stableDisplayIdentifier(const Screen& screen) {
    return screen.uuid.empty() ? displayIdentifier(&screen) : screen.uuid;
}

std::vector<PlacementScreen> placementScreens() {
    const std::vector<Screen> screens = connectedScreens();
    const std::string main = mainIdentifier(screens);
    std::vector<PlacementScreen> placed;
    placed.reserve(screens.size());
    for (const Screen& screen : screens) {
        const std::string number = numberText(screen, main);
        placed.push_back({.id = screen.uuid.empty() ? number : screen.uuid,
                          .legacyId = number,
                          .frame = screen.frame,
                          .visibleFrame = screen.visibleFrame,
                          .isMain = placed.empty()});
    }
    return placed;
}

DisplaySetupKey currentDisplaySetup() {
    return DisplaySetupKey(placementScreens() | std::views::transform(&PlacementScreen::id));
}

std::optional<Screen> screen(std::string_view forDisplayId) {
    const std::vector<Screen> screens = connectedScreens();
    const std::string main = mainIdentifier(screens);
    for (const Screen& connected : screens)
        if (numberText(connected, main) == forDisplayId)
            return connected;
    return std::nullopt;
}

Point absoluteToNormalized(Point origin, Size windowSize, const Screen& screen) {
    return absoluteToNormalized(origin, windowSize, screen.visibleFrame);
}

Point normalizedToAbsolute(Point fraction, Size windowSize, const Screen& screen) {
    return normalizedToAbsolute(fraction, windowSize, screen.visibleFrame);
}

} // namespace lyrewave
