/*
 * Reduces a screen list to a sorted signature, so that two arrangements compare equal whatever
 * order their screens were listed in. The display-change rules compare the previous signature with
 * the current one and look at the window's visibility only when the arrangement is unchanged. The
 * summary is text for people; no comparison uses it.
 */
#include "LyrewaveKit/Widget/Placement/DisplaySignature.h"

#include "LyrewaveKit/Widget/Placement/RectIntersection.h"
#include "LyrewaveKit/Widget/Placement/WidgetDisplaySetupPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace lyrewave {
namespace {

std::string wholeNumber(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // Beyond 2^63 no integer holds it, and converting would be undefined; "%.0f" writes no separator.
    if (!(std::fabs(value) < 9.0e18)) {
        // Room for the longest finite double, which has 309 digits, with its sign and the
        // terminating NUL.
        char digits[400];
        std::snprintf(digits, sizeof digits, "%.0f", std::trunc(value));
        return digits;
    }
    // The cast truncates toward zero: -1.5 gives "-1" and -0.5 gives "0".
    return std::to_string(static_cast<std::int64_t>(value));
}

} // namespace

DisplaySignature::DisplaySignature(const std::vector<PlacementScreen>& screens)
    : setup(screens | std::views::transform(&PlacementScreen::id)) {
    // The list's place breaks ties, which keeps the sort stable.
    std::vector<std::pair<Display, std::size_t>> listed;
    listed.reserve(screens.size());
    // The size before the push is the screen's place in the list, so places run 0, 1, 2 and no two
    // entries tie.
    for (const PlacementScreen& screen : screens)
        listed.push_back({{screen.id, screen.frame}, listed.size()});
    std::ranges::sort(listed, [](const auto& a, const auto& b) {
        return std::tie(a.first.id, a.first.frame.x, a.first.frame.y, a.second) <
               std::tie(b.first.id, b.first.frame.x, b.first.frame.y, b.second);
    });
    displays.reserve(listed.size());
    for (auto& [display, place] : listed)
        displays.push_back(std::move(display));
}

std::string DisplaySignature::summary() const {
    std::string text;
    for (const Display& display : displays) {
        if (!text.empty())
            text += " + ";
        text += display.id + "@" + wholeNumber(display.frame.x) + "," + wholeNumber(display.frame.y) + " " +
                wholeNumber(display.frame.width) + "x" + wholeNumber(display.frame.height);
    }
    return text;
}

namespace WidgetDisplayChange {

Response response(const std::optional<DisplaySignature>& previous, const DisplaySignature& current,
                  bool forceReplace, Rect frame, const std::vector<PlacementScreen>& screens) {
    // The setup holds ids only; comparing the displays as well catches a screen that kept its id
    // but moved or changed size. Without a previous signature the window is placed afresh.
    if (!previous || previous->setup != current.setup || previous->displays != current.displays ||
        forceReplace)
        return Response::replace;
    return isAdequatelyVisible(frame, screens) ? Response::leave : Response::rescue;
}

bool isAdequatelyVisible(Rect frame, const std::vector<PlacementScreen>& on) {
    // A window smaller than the minimum need only show its own extent: one 30 wide and 200 high
    // needs 30 by 50 points. A window of no width still fails, as intersection() then gives
    // nothing.
    const double width = std::min(frame.width, WidgetDisplaySetupPlacement::minimumOverlap);
    const double height = std::min(frame.height, WidgetDisplaySetupPlacement::minimumOverlap);
    // One screen must meet both limits alone; parts showing on two screens are not added up.
    return std::ranges::any_of(on, [&](const PlacementScreen& screen) {
        const std::optional<Rect> common = intersection(screen.frame, frame);
        return common && common->width >= width && common->height >= height;
    });
}

} // namespace WidgetDisplayChange
} // namespace lyrewave
