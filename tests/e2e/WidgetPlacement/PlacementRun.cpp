// widget-placement-run: places widget windows on the displays of the X server that DISPLAY names, as a
// widget helper does when it starts, through the real shared defaults. Each argument is one command:
//
//   "previous <id>+<id>..."             the displays connected at the last run ("-" for none)
//   "place <widget> <width> <height>"   decides, records what the decision asks, and prints
//                                       "<widget> <source> <display> <x> <y> returning=<0|1>"
//   "move <widget> <width> <height> <x> <y>"   the user put the window there (global, y upwards)
//
// It first prints "screens <setup key>" and one "screen <id> <x> <y> <width> <height>" per screen.

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Displays/Displays.h"
#include "LyrewaveKit/Widget/Placement/RectIntersection.h"
#include "LyrewaveKit/Widget/Placement/WidgetPlacementDecision.h"

#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <sstream>

namespace {

using namespace lyrewave;

std::string number(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

/// The screen that holds the most of the window.
const PlacementScreen* screenOf(const std::vector<PlacementScreen>& screens, Rect frame) {
    const PlacementScreen* best = nullptr;
    double bestArea = 0;
    for (const PlacementScreen& screen : screens)
        if (const auto common = intersection(screen.frame, frame);
            common && common->width * common->height > bestArea) {
            best = &screen;
            bestArea = common->width * common->height;
        }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    const QGuiApplication application(argc, argv);
    SharedDefaults& defaults = SharedDefaults::shared();
    const std::vector<PlacementScreen> screens = placementScreens();
    const DisplaySetupKey setup = currentDisplaySetup();
    std::cout << "screens " << setup.rawValue << '\n';
    for (const PlacementScreen& screen : screens)
        std::cout << "screen " << screen.id << ' ' << number(screen.frame.x) << ' ' << number(screen.frame.y)
                  << ' ' << number(screen.frame.width) << ' ' << number(screen.frame.height) << '\n';

    std::optional<std::set<std::string>> previous;
    for (int index = 1; index < argc; ++index) {
        std::istringstream words(argv[index]);
        words.imbue(std::locale::classic());
        std::string command, widget;
        Size size;
        words >> command;
        if (command == "previous") {
            std::string ids;
            words >> ids;
            previous.emplace();
            for (std::size_t start = 0; ids != "-" && start <= ids.size();) {
                const std::size_t end = std::min(ids.find('+', start), ids.size());
                previous->insert(ids.substr(start, end - start));
                start = end + 1;
            }
            continue;
        }
        words >> widget >> size.width >> size.height;
        if (command == "move") {
            Point origin;
            words >> origin.x >> origin.y;
            const PlacementScreen* screen = screenOf(screens, {origin.x, origin.y, size.width, size.height});
            if (!screen)
                return EXIT_FAILURE;
            defaults.recordWidgetPlacement(WidgetSetupPlacement::make(*screen, origin, size, Date::now()),
                                           widget, setup, WidgetPlacementRecordMode::user);
            continue;
        }
        const auto decision = WidgetDisplaySetupPlacement::decide(
            setup, defaults.widgetSetupPlacements(widget), defaults.legacyWidgetPositions(widget),
            std::nullopt, screens, std::nullopt, size, previous, Date::now());
        if (!decision)
            return EXIT_FAILURE;
        if (decision->placementToRecord)
            defaults.recordWidgetPlacement(*decision->placementToRecord, widget, setup,
                                           decision->recordMode());
        defaults.markWidgetPlacementUsed(widget, setup, Date::now());
        std::cout << widget << ' ' << rawValue(decision->source) << ' ' << decision->displayId << ' '
                  << number(decision->origin.x) << ' ' << number(decision->origin.y)
                  << " returning=" << decision->returningDisplay << '\n';
    }
    std::cout << std::flush;
    return EXIT_SUCCESS;
}
