/*
 * Chooses a screen and origin for a widget window by trying sources in order of priority: the
 * entry saved for this setup, the named legacy screen, the window's present place, other legacy
 * positions, the last known entry, and the centre of the main screen. The first source that fits
 * returns, so reordering the steps changes which position wins. The decision names its source,
 * from which recordMode() derives how its record may be written to the table.
 */
#include "LyrewaveKit/Widget/Placement/WidgetPlacementDecision.h"

#include "LyrewaveKit/Family/DisplayGeometry/DisplayGeometry.h"
#include "LyrewaveKit/Widget/Placement/RectIntersection.h"

#include <algorithm>

namespace lyrewave {

WidgetPlacementRecordMode WidgetPlacementDecision::recordMode() const {
    switch (source) {
    case Source::setupEntry:
        // usingEntry() attaches a record only for an entry without a space, which is just what
        // this mode may overwrite.
        return WidgetPlacementRecordMode::convertingLegacy;
    case Source::keptInPlace:
        // May replace an entry that the user did not set, since decide() passes over such an entry
        // when the window can stay where it is.
        return WidgetPlacementRecordMode::keepingInPlace;
    case Source::migratedLegacy:
    case Source::lastKnown:
    case Source::centeredOnMain:
        return WidgetPlacementRecordMode::automatic;
    }
    return WidgetPlacementRecordMode::automatic;
}

namespace WidgetDisplaySetupPlacement {
namespace {

using Source = WidgetPlacementDecision::Source;

const PlacementScreen* screenWithId(const std::vector<PlacementScreen>& screens, const std::string& id) {
    const auto found = std::ranges::find(screens, id, &PlacementScreen::id);
    return found == screens.end() ? nullptr : &*found;
}

/// The screen whose visible frame holds the most of the window, at least `minimumOverlap` each way; the
/// earlier of two equal ones.
const PlacementScreen* keepInPlaceCandidate(const std::vector<PlacementScreen>& screens, Rect frame) {
    const PlacementScreen* best = nullptr;
    double bestArea = 0;
    for (const PlacementScreen& screen : screens) {
        const std::optional<Rect> common = intersection(screen.visibleFrame, frame);
        // The minimum is not reduced for small windows as in isAdequatelyVisible(), so a window
        // under 50 points either way has no candidate.
        if (!common || common->width < minimumOverlap || common->height < minimumOverlap)
            continue;
        const double area = common->width * common->height;
        // Strictly greater, so that an equal area leaves the earlier screen in place.
        if (!best || area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    return best;
}

WidgetPlacementDecision fresh(const PlacementScreen& screen, Point origin, Size size, Source source,
                              Date now) {
    return {.displayId = screen.id,
            .origin = origin,
            .source = source,
            .placementToRecord = WidgetSetupPlacement::make(screen, origin, size, now)};
}

WidgetPlacementDecision fromLegacyPoint(const PlacementScreen& screen, Point fraction, Size size, Date now) {
    return fresh(screen, clampedOrigin(fraction, size, screen.visibleFrame), size, Source::migratedLegacy,
                 now);
}

// Works out the origin anew from the entry for this screen and window size. An entry that already
// has a space needs no new record.
WidgetPlacementDecision usingEntry(const WidgetSetupPlacement& entry, const PlacementScreen& screen,
                                   Size size, bool returningDisplay, Date now) {
    WidgetPlacementDecision decision{.displayId = screen.id,
                                     .origin = entry.origin(screen, size),
                                     .source = Source::setupEntry,
                                     .returningDisplay = returningDisplay};
    if (!entry.space) {
        // Keeps the old recordedAt, so that a mere conversion does not make the entry the newest
        // when the last known place is sought; the use counts through lastUsedAt instead.
        WidgetSetupPlacement converted =
            WidgetSetupPlacement::make(screen, decision.origin, size, entry.recordedAt);
        converted.lastUsedAt = now;
        decision.placementToRecord = converted;
    }
    return decision;
}

} // namespace

std::optional<WidgetPlacementDecision>
decide(const DisplaySetupKey& setup, const WidgetPlacementTable& entries,
       const std::map<std::string, Point>& legacyPositions, const std::optional<std::string>& legacyScreenId,
       const std::vector<PlacementScreen>& screens, std::optional<Rect> currentFrame, Size size,
       const std::optional<std::set<std::string>>& previousDisplayIds, Date now) {
    if (screens.empty())
        return std::nullopt;
    const PlacementScreen* candidate = currentFrame ? keepInPlaceCandidate(screens, *currentFrame) : nullptr;
    // Without a previous set of displays, none counts as having been away.
    const auto wasAway = [&](const std::string& displayId) {
        return previousDisplayIds && !previousDisplayIds->contains(displayId);
    };

    // An entry set by the user wins even over a window in plain view. Another wins only if its
    // display has just returned or the window has no candidate screen. With displays A and B
    // connected and the entry on B, a previous set of only A moves the window back to B; a
    // previous set of both leaves it where it is. An entry whose display is not in the list is
    // passed over.
    if (const auto entry = entries.find(setup); entry != entries.end()) {
        const WidgetSetupPlacement& saved = entry->second;
        if (const PlacementScreen* screen = screenWithId(screens, saved.displayId)) {
            if (saved.setByUser == true)
                return usingEntry(saved, *screen, size, wasAway(saved.displayId), now);
            if (wasAway(saved.displayId))
                return usingEntry(saved, *screen, size, true, now);
            if (!candidate)
                return usingEntry(saved, *screen, size, false, now);
        }
    }

    // Legacy positions count only while the table is empty; once it has an entry, they are
    // ignored.
    if (entries.empty() && legacyScreenId) {
        // The check for a legacy id above matters here: an empty optional would equal that of a
        // screen without one.
        const auto screen = std::ranges::find(screens, legacyScreenId, &PlacementScreen::legacyId);
        const auto point = legacyPositions.find(*legacyScreenId);
        if (screen != screens.end() && point != legacyPositions.end())
            return fromLegacyPoint(*screen, point->second, size, now);
    }

    // A candidate exists only if there is a current frame, so reading the frame here is valid. The
    // origin is kept as it is, without clamping.
    if (candidate)
        return fresh(*candidate, {currentFrame->x, currentFrame->y}, size, Source::keptInPlace, now);

    // Takes the first screen in list order that has a legacy position.
    if (entries.empty())
        for (const PlacementScreen& screen : screens)
            if (screen.legacyId)
                if (const auto point = legacyPositions.find(*screen.legacyId); point != legacyPositions.end())
                    return fromLegacyPoint(screen, point->second, size, now);

    // The table is ordered by setup key, so the first of equally recent entries is the smaller key.
    const WidgetSetupPlacement* lastKnown = nullptr;
    const PlacementScreen* lastKnownScreen = nullptr;
    for (const auto& [key, entry] : entries) {
        const PlacementScreen* screen = screenWithId(screens, entry.displayId);
        // Compares when entries were recorded, not when they were last used, and skips those whose
        // display is not connected.
        if (screen && (!lastKnown || entry.recordedAt > lastKnown->recordedAt)) {
            lastKnown = &entry;
            lastKnownScreen = screen;
        }
    }
    if (lastKnown)
        return fresh(*lastKnownScreen, lastKnown->origin(*lastKnownScreen, size), size, Source::lastKnown,
                     now);

    // Falls back to the first screen when none is marked main; the early return for an empty list
    // makes that valid. The 0.5 values are fractions, not points.
    const auto main = std::ranges::find_if(screens, &PlacementScreen::isMain);
    const PlacementScreen& centre = main == screens.end() ? screens.front() : *main;
    return fresh(centre, clampedOrigin({0.5, 0.5}, size, centre.visibleFrame), size, Source::centeredOnMain,
                 now);
}

} // namespace WidgetDisplaySetupPlacement
} // namespace lyrewave
