/*
 * Splits a shot's actions between the two performers and gives each one its own cue list, closed
 * by a done cue. The list is made in shot time and can then be rebased to delays from the present
 * moment.
 */
#include "LyrewaveKit/Film/Direction/FilmTimeline.h"

#include <algorithm>
#include <cmath>
#include <compare>

namespace lyrewave {

// Every action not named here falls to the app. `FilmActionRunner::performs` names the same two,
// so the lists must change together.
FilmPerformer performer(const FilmAction& action) {
    namespace Case = FilmActionCase;
    if (std::holds_alternative<Case::SetWidgetSetting>(action) ||
        std::holds_alternative<Case::LandScrobble>(action))
        return FilmPerformer::widgetHelper;
    return FilmPerformer::app;
}

FilmTimeline::FilmTimeline(const FilmShot& shot, FilmPerformer performer) {
    // The pointers reach into `shot.actions` and live only as long as this constructor; the cues
    // receive copies.
    std::vector<std::pair<std::size_t, const FilmTimedAction*>> kept;
    for (std::size_t position = 0; position < shot.actions.size(); ++position)
        if (lyrewave::performer(shot.actions[position].action) == performer)
            kept.emplace_back(position, &shot.actions[position]);
    // Time first, then the place in the shot's list. The weak order takes -0 as 0 and, unlike <, still
    // orders a NaN, without which the sort would be undefined.
    std::ranges::sort(kept, [](const auto& left, const auto& right) {
        const std::weak_ordering byTime = std::weak_order(left.second->time, right.second->time);
        // The sort is not stable, so the position decides between equal times.
        return byTime != 0 ? byTime < 0 : left.first < right.first;
    });
    for (const auto& [position, timed] : kept)
        cues.push_back({timed->time, timed->action});
    cues.push_back({shot.duration, FilmCueCase::Done{}});
}

FilmTimeline FilmTimeline::rebased(double origin, double now) const {
    const double passed = now - origin;
    FilmTimeline result = *this;
    for (Entry& entry : result.cues) {
        // With origin 100 and now 103, a cue at 5 is due in 2 and one at 1 is due at once. A NaN
        // fails the test below and becomes 0 too.
        const double due = entry.time - passed;
        entry.time = due >= 0 ? due : 0;
    }
    return result;
}

std::optional<double> FilmTimeline::elapsed(std::optional<double> since, double now) {
    if (!since)
        return std::nullopt;
    return now - *since;
}

std::optional<double> FilmTimeline::elapsed(std::optional<double> since, double referenceTime,
                                            double referenceReading, double reading) {
    if (!since)
        return std::nullopt;
    // If the first clock read 1000 when the second read 40, the offset is 960; a reading of 45
    // with `since` 990 gives 15.
    const double offset = referenceTime - referenceReading;
    return reading + offset - *since;
}

FilmRect FilmSurfaceLayout::centered(FilmSize size, const FilmRect& frame) {
    return {std::round(frame.x + frame.width * 0.5 - size.width * 0.5),
            std::round(frame.y + frame.height * 0.5 - size.height * 0.5), size.width, size.height};
}

} // namespace lyrewave
