/*
 * Carries out the settings operations that need more than one plain read or write: list edits,
 * nested per-widget tables, a two-key request and a full reset. Most go through `change`, `entry`
 * and `setEntry`, which read or rewrite the suite in `defaults_`; an edit that returns false is
 * not written. The lock-screen request and the reset post by themselves, and do so last, after
 * writing and synchronizing, so that an observer that wakes up reads the new state.
 */
#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"

#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {
namespace {

namespace Records = WidgetRecords;

} // namespace

SharedDefaults& SharedDefaults::shared() {
    // A function-local static, so the first caller builds it and concurrent ones wait. The poster
    // looks the centre up at each post, not here.
    static SharedDefaults instance(Defaults::domain(suiteName), [](std::string_view name) {
        DarwinNotificationCenter::shared().post(name);
    });
    return instance;
}

// `post` must hold a function: it is called unchecked, and an empty `std::function` would throw.
SharedDefaults::SharedDefaults(std::optional<Defaults> defaults, Poster post)
    : defaults_(std::move(defaults)), post_(std::move(post)) {}

// Active widgets.

void SharedDefaults::activateWidget(const std::string& identifier) {
    change(WidgetLibrarySettings::activeWidgetIds, [&](std::vector<std::string>& list) {
        // Looked up and appended inside one locked edit, so two processes that activate the same
        // widget cannot both add it.
        if (std::ranges::find(list, identifier) != list.end())
            return false;
        list.push_back(identifier);
        return true;
    });
}

// The edit returns nothing, which `change` takes as consent to write, even when the identifier was
// not in the list.
void SharedDefaults::deactivateWidget(const std::string& identifier) {
    change(WidgetLibrarySettings::activeWidgetIds,
           [&](std::vector<std::string>& list) { std::erase(list, identifier); });
}

// The lock-screen add-on.

void SharedDefaults::requestLockScreenRemoval(const std::optional<std::string>& targetInstallID) {
    // Returns before the post as well: without a suite there is no request for an observer to
    // read.
    if (!defaults_)
        return;
    // Both keys in one write, which other processes see at once.
    defaults_->change([&](PropertyList::Dictionary& content) {
        LockScreenSettings::removalTargetInstallID.write(content, targetInstallID);
        LockScreenSettings::removalRequested.write(content, true);
    });
    // Must come before the post, since an observer in another process reads the suite as soon as
    // it hears the name.
    defaults_->synchronize();
    post_(LockScreenSettings::removalRequested.notice->name);
}

void SharedDefaults::clearLockScreenRemovalSilently() {
    if (!defaults_)
        return;
    // Both keys go together: a target left behind would still be read beside a later request that
    // sets only the flag.
    defaults_->change([](PropertyList::Dictionary& content) {
        LockScreenSettings::removalRequested.remove(content);
        LockScreenSettings::removalTargetInstallID.remove(content);
    });
    defaults_->synchronize();
}

// Widget trust.

void SharedDefaults::setWidgetWasSigned(const std::string& widget) {
    change(WidgetTrustSettings::signedIds, [&](std::vector<std::string>& identifiers) {
        if (std::ranges::find(identifiers, widget) != identifiers.end())
            return false;
        identifiers.push_back(widget);
        return true;
    });
}

// Per widget: legacy positions.

std::optional<Point> SharedDefaults::widgetPosition(const std::string& widget,
                                                    const std::string& displayId) const {
    const auto positions = legacyWidgetPositions(widget);
    const auto found = positions.find(displayId);
    return found == positions.end() ? std::nullopt : std::optional(found->second);
}

void SharedDefaults::setWidgetPosition(std::optional<Point> position, const std::string& widget,
                                       const std::string& displayId) {
    change(Records::positions, [&](auto& positions) {
        // A position replaces the one for that display and creates the widget's table if needed.
        // None removes that display only: with A and B stored, clearing A keeps B, and clearing B
        // then drops the widget itself, so no empty table stays behind.
        if (position) {
            positions[widget][displayId] = {position->x, position->y};
        } else if (const auto found = positions.find(widget); found != positions.end()) {
            found->second.erase(displayId);
            if (found->second.empty())
                positions.erase(found);
        }
    });
}

// An empty map stands for a widget without an entry, and for a missing suite.
std::map<std::string, Point> SharedDefaults::legacyWidgetPositions(const std::string& widget) const {
    std::map<std::string, Point> points;
    if (const auto table = entry(Records::positions, widget))
        for (const auto& [display, point] : *table)
            points.emplace(display, Point{point.x, point.y});
    return points;
}

// Per widget: placements per display setup.

void SharedDefaults::recordWidgetPlacement(const WidgetSetupPlacement& placement, const std::string& widget,
                                           const DisplaySetupKey& setup, WidgetPlacementRecordMode mode) {
    change(Records::setupPlacements, [&](auto& placements) {
        // `record` works from a copy, so the old table is still there to compare with; an equal
        // result ends the edit without a write.
        const WidgetPlacementTable old =
            placements.contains(widget) ? placements[widget] : WidgetPlacementTable();
        WidgetPlacementTable table = WidgetDisplaySetupPlacement::record(placement, setup, old, mode);
        if (table == old)
            return false;
        placements[widget] = std::move(table);
        return true;
    });
}

void SharedDefaults::markWidgetPlacementUsed(const std::string& widget, const DisplaySetupKey& setup,
                                             Date at) {
    change(Records::setupPlacements, [&](auto& placements) {
        // Looked up with `find`, as `[]` would add an empty table for a widget that has none.
        const auto found = placements.find(widget);
        if (found == placements.end())
            return false;
        found->second = WidgetDisplaySetupPlacement::markUsed(setup, at, std::move(found->second));
        return true;
    });
}

void SharedDefaults::updateExistingWidgetPlacement(const std::string& widget, const DisplaySetupKey& setup,
                                                   const std::function<void(WidgetSetupPlacement&)>& change) {
    // The change is made outside the write, which holds the domain's lock: it may read or write these
    // defaults itself.
    const WidgetPlacementTable table = widgetSetupPlacements(widget);
    // Points into the local copy, so it stays valid even if the callback rewrites the stored
    // table.
    const auto entry = table.find(setup);
    if (entry == table.end())
        return;
    WidgetSetupPlacement changed = entry->second;
    change(changed);
    // NaN differs from everything, itself included, so an x of NaN counts as a change and only the
    // finite test keeps it out of the suite.
    if (changed == entry->second || !std::isfinite(changed.x) || !std::isfinite(changed.y))
        return;
    // `this->` is needed because the parameter `change` hides the member function.
    this->change(Records::setupPlacements, [&](auto& placements) {
        // An entry removed meanwhile stays removed.
        const auto current = placements.find(widget);
        if (current == placements.end())
            return false;
        const auto placement = current->second.find(setup);
        if (placement == current->second.end() || placement->second == changed)
            return false;
        placement->second = changed;
        return true;
    });
}

// Per widget: sizes.

std::optional<Size> SharedDefaults::widgetSize(const std::string& widget,
                                               const std::string& manifestVersion) const {
    const auto size = entry(Records::sizes, widget);
    // A size counts only for the version it was stored with: 300 by 200 saved under "1.0" reads as
    // none for "1.1". The entry itself stays until it is replaced or removed.
    if (!size || size->manifestVersion != manifestVersion)
        return std::nullopt;
    return Size{size->width, size->height};
}

// None removes the widget's entry whatever version it was stored for; `manifestVersion` matters
// only when there is a size.
void SharedDefaults::setWidgetSize(std::optional<Size> size, const std::string& widget,
                                   const std::string& manifestVersion) {
    setEntry(Records::sizes, widget,
             size ? std::optional(Records::CodableSizeWithVersion{size->width, size->height, manifestVersion})
                  : std::nullopt);
}

// Per widget: levels and visibility.

WidgetWindowLevel SharedDefaults::widgetWindowLevel(const std::string& widget) const {
    const auto raw = entry(Records::windowLevels, widget);
    // A missing entry and a number that names no level end the same way: a stored 7 gives
    // `absentWindowLevel`.
    return (raw ? fromRawValue<WidgetWindowLevel>(*raw) : std::nullopt).value_or(Records::absentWindowLevel);
}

std::map<std::string, WidgetVisibilityPreference> SharedDefaults::widgetVisibilityOverrides() const {
    std::map<std::string, WidgetVisibilityPreference> overrides;
    // Skips a text that names no preference and keeps the rest, so one unknown entry does not hide
    // the others. The stored table is left as it is.
    for (const auto& [widget, text] : value(Records::visibilityOverrides))
        if (const auto preference = fromRawValue<WidgetVisibilityPreference>(text))
            overrides.emplace(widget, *preference);
    return overrides;
}

std::optional<WidgetVisibilityPreference>
SharedDefaults::widgetVisibilityOverride(const std::string& widget) const {
    const auto text = entry(Records::visibilityOverrides, widget);
    return text ? fromRawValue<WidgetVisibilityPreference>(*text) : std::nullopt;
}

void SharedDefaults::setWidgetVisibilityOverride(std::optional<WidgetVisibilityPreference> preference,
                                                 const std::string& widget) {
    setEntry(Records::visibilityOverrides, widget,
             preference ? std::optional<std::string>(rawValue(*preference)) : std::nullopt);
}

void SharedDefaults::resetWidgetWindowState(const std::string& widget) {
    // Needed before the steps below, which use `defaults_` and post directly rather than through
    // `change`.
    if (!defaults_)
        return;
    // Each record is its own locked write, so another process may see some of them gone and others
    // not until the last one is done.
    forget(Records::positions, widget);
    // Goes through `change`, unlike its neighbours, so it follows the synchronizing and posting
    // that its setting declares.
    removeWidgetSetupPlacements(widget);
    forget(Records::sizes, widget);
    forget(Records::windowLevels, widget);
    forget(Records::visibilityOverrides, widget);
    forget(Records::motionArtworkTurnedOff, widget);
    forget(Records::cardShadowOn, widget);
    forget(Records::reducedCornersOn, widget);
    defaults_->synchronize();
    // Posted even when nothing was stored for the widget. The names are read unchecked, so these
    // five settings must keep declaring a notice.
    post_(Records::windowLevels.notice->name);
    post_(Records::visibilityOverrides.notice->name);
    post_(Records::motionArtworkTurnedOff.notice->name);
    post_(Records::cardShadowOn.notice->name);
    post_(Records::reducedCornersOn.notice->name);
}

} // namespace lyrewave
