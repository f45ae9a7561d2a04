/*
 * Keeps the widget helper's share of a shot's actions, sorted once at construction, and hands them
 * out from the front as the time given to `due` advances.
 */
#include "LyrewaveKit/Film/Staging/FilmActionRunner.h"

#include "LyrewaveKit/Widget/Package/StableSort.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {

FilmActionRunner::FilmActionRunner(const std::vector<FilmTimedAction>& actions) {
    std::ranges::copy_if(actions, std::back_inserter(pending),
                         [](const FilmTimedAction& timed) { return performs(timed.action); });
    // NaN would break the order that a sort needs; it goes after every number.
    stableSort(pending, [](const FilmTimedAction& a, const FilmTimedAction& b) {
        // Two NaN times compare as equal, so they keep the shot's order.
        if (std::isnan(a.time) || std::isnan(b.time))
            return !std::isnan(a.time) && std::isnan(b.time);
        return a.time < b.time;
    });
}

bool FilmActionRunner::performs(const FilmAction& action) {
    return std::holds_alternative<FilmActionCase::SetWidgetSetting>(action) ||
           std::holds_alternative<FilmActionCase::LandScrobble>(action);
}

std::vector<FilmAction> FilmActionRunner::due(double time) {
    // With times 1, 2 and 4, `due(2)` stops at the third. The negated test also stops at a NaN,
    // which therefore stays pending and keeps `isFinished` false.
    const auto end =
        std::ranges::find_if(pending, [time](const FilmTimedAction& timed) { return !(timed.time <= time); });
    std::vector<FilmAction> result;
    for (auto action = pending.begin(); action != end; ++action)
        result.push_back(action->action);
    // Removal makes each action fire once; it follows the copying because it invalidates the
    // iterators.
    pending.erase(pending.begin(), end);
    return result;
}

} // namespace lyrewave
