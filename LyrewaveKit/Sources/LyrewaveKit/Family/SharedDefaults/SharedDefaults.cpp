#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"

#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {
namespace {

namespace Settings = SharedSettings;
namespace Records = WidgetRecords;

std::set<std::string> asSet(const std::vector<std::string>& list) {
    return {list.begin(), list.end()};
}

} // namespace

SharedDefaults& SharedDefaults::shared() {
    static SharedDefaults instance(Defaults::domain(suiteName), [](std::string_view name) {
        DarwinNotificationCenter::shared().post(name);
    });
    return instance;
}

SharedDefaults::SharedDefaults(std::optional<Defaults> defaults, Poster post)
    : defaults_(std::move(defaults)), post_(std::move(post)) {}

// Settings with a getter and a setter.

WidgetWindowLevel SharedDefaults::widgetWindowLevel() const {
    return value(Settings::widgetWindowLevel);
}

void SharedDefaults::setWidgetWindowLevel(WidgetWindowLevel level) {
    set(Settings::widgetWindowLevel, level);
}

std::optional<std::string> SharedDefaults::widgetUnderConstruction() const {
    return value(Settings::widgetUnderConstruction);
}

void SharedDefaults::setWidgetUnderConstruction(const std::optional<std::string>& identifier) {
    set(Settings::widgetUnderConstruction, identifier);
}

bool SharedDefaults::hasCompletedOnboarding() const {
    return value(Settings::hasCompletedOnboarding);
}

void SharedDefaults::setHasCompletedOnboarding(bool value) {
    set(Settings::hasCompletedOnboarding, value);
}

bool SharedDefaults::didShowStatusItemArrow() const {
    return value(Settings::didShowStatusItemArrow);
}

void SharedDefaults::setDidShowStatusItemArrow(bool value) {
    set(Settings::didShowStatusItemArrow, value);
}

std::vector<std::string> SharedDefaults::widgetStackOrder() const {
    return value(Settings::widgetStackOrder);
}

void SharedDefaults::setWidgetStackOrder(const std::vector<std::string>& order) {
    set(Settings::widgetStackOrder, order);
}

bool SharedDefaults::widgetEnabled() const {
    return value(Settings::widgetEnabled);
}

void SharedDefaults::setWidgetEnabled(bool value) {
    set(Settings::widgetEnabled, value);
}

bool SharedDefaults::lockScreenEnabled() const {
    return value(Settings::lockScreenEnabled);
}

void SharedDefaults::setLockScreenEnabled(bool value) {
    set(Settings::lockScreenEnabled, value);
}

bool SharedDefaults::lockScreenRemovalRequested() const {
    return value(Settings::lockScreenRemovalRequested);
}

void SharedDefaults::setLockScreenRemovalRequested(bool value) {
    set(Settings::lockScreenRemovalRequested, value);
}

bool SharedDefaults::dockEnabled() const {
    return value(Settings::dockEnabled);
}

void SharedDefaults::setDockEnabled(bool value) {
    set(Settings::dockEnabled, value);
}

std::optional<double> SharedDefaults::motionArtworkDisabledUntil() const {
    return value(Settings::motionArtworkDisabledUntil);
}

void SharedDefaults::setMotionArtworkDisabledUntil(std::optional<double> seconds) {
    set(Settings::motionArtworkDisabledUntil, seconds);
}

std::optional<Bytes> SharedDefaults::statusItemSettingsData() const {
    return value(Settings::statusItemSettings);
}

void SharedDefaults::setStatusItemSettingsData(const std::optional<Bytes>& data) {
    set(Settings::statusItemSettings, data);
}

std::optional<Bytes> SharedDefaults::mainStatusItemSettingsData() const {
    return value(Settings::mainStatusItemSettings);
}

void SharedDefaults::setMainStatusItemSettingsData(const std::optional<Bytes>& data) {
    set(Settings::mainStatusItemSettings, data);
}

std::optional<Date> SharedDefaults::widgetUpdatesLastCheckedAt() const {
    return value(Settings::widgetUpdatesLastCheckedAt);
}

void SharedDefaults::setWidgetUpdatesLastCheckedAt(std::optional<Date> date) {
    set(Settings::widgetUpdatesLastCheckedAt, date);
}

std::optional<Date> SharedDefaults::widgetUpdatesLastAnnouncedAt() const {
    return value(Settings::widgetUpdatesLastAnnouncedAt);
}

void SharedDefaults::setWidgetUpdatesLastAnnouncedAt(std::optional<Date> date) {
    set(Settings::widgetUpdatesLastAnnouncedAt, date);
}

std::optional<std::string> SharedDefaults::widgetUpdatesFeedAudience() const {
    return value(Settings::widgetUpdatesFeedAudience);
}

void SharedDefaults::setWidgetUpdatesFeedAudience(const std::optional<std::string>& audience) {
    set(Settings::widgetUpdatesFeedAudience, audience);
}

std::optional<Bytes> SharedDefaults::widgetUpdatesLastDecisionsData() const {
    return value(Settings::widgetUpdatesLastDecisions);
}

void SharedDefaults::setWidgetUpdatesLastDecisionsData(const std::optional<Bytes>& data) {
    set(Settings::widgetUpdatesLastDecisions, data);
}

std::map<std::string, std::string> SharedDefaults::widgetUpdatesAnnouncedVersions() const {
    return value(Settings::widgetUpdatesAnnouncedVersions);
}

void SharedDefaults::setWidgetUpdatesAnnouncedVersions(const std::map<std::string, std::string>& versions) {
    set(Settings::widgetUpdatesAnnouncedVersions, versions);
}

std::optional<LockScreenAddOnSighting> SharedDefaults::lockScreenAddOnLastSeen() const {
    return value(Settings::lockScreenAddOnLastSeen);
}

void SharedDefaults::setLockScreenAddOnLastSeen(const std::optional<LockScreenAddOnSighting>& sighting) {
    set(Settings::lockScreenAddOnLastSeen, sighting);
}

// Active widgets.

std::vector<std::string> SharedDefaults::activeWidgetIds() const {
    return value(Settings::activeWidgetIds);
}

void SharedDefaults::setActiveWidgetIds(const std::vector<std::string>& identifiers) {
    set(Settings::activeWidgetIds, identifiers);
}

void SharedDefaults::activateWidget(const std::string& identifier) {
    change(Settings::activeWidgetIds, [&](std::vector<std::string>& list) {
        if (std::ranges::find(list, identifier) != list.end())
            return false;
        list.push_back(identifier);
        return true;
    });
}

void SharedDefaults::deactivateWidget(const std::string& identifier) {
    change(Settings::activeWidgetIds, [&](std::vector<std::string>& list) {
        std::erase(list, identifier);
        return true;
    });
}

bool SharedDefaults::isWidgetActive(const std::string& identifier) const {
    return lists(Settings::activeWidgetIds, identifier);
}

// Removal of the lock-screen add-on.

std::optional<std::string> SharedDefaults::lockScreenRemovalTargetInstallID() const {
    return value(Settings::lockScreenRemovalTargetInstallID);
}

void SharedDefaults::requestLockScreenRemoval(const std::optional<std::string>& targetInstallID) {
    if (!defaults_)
        return;
    // Both keys in one write, which other processes see at once.
    defaults_->change([&](PropertyList::Dictionary& content) {
        Settings::lockScreenRemovalTargetInstallID.write(content, targetInstallID);
        Settings::lockScreenRemovalRequested.write(content, true);
    });
    defaults_->synchronize();
    post_(Settings::lockScreenRemovalRequested.notice->name);
}

void SharedDefaults::clearLockScreenRemovalSilently() {
    if (!defaults_)
        return;
    defaults_->change([](PropertyList::Dictionary& content) {
        Settings::lockScreenRemovalRequested.remove(content);
        Settings::lockScreenRemovalTargetInstallID.remove(content);
    });
    defaults_->synchronize();
}

// Widget trust and updates.

std::map<std::string, std::string> SharedDefaults::widgetAuthorKeys() const {
    return value(Settings::widgetAuthorKeys);
}

std::optional<std::string> SharedDefaults::widgetAuthorKey(const std::string& widget) const {
    return entry(Settings::widgetAuthorKeys, widget);
}

void SharedDefaults::setWidgetAuthorKey(const std::optional<std::string>& key, const std::string& widget) {
    if (!key || !key->empty())
        setEntry(Settings::widgetAuthorKeys, widget, key);
}

std::vector<std::string> SharedDefaults::widgetSignedIds() const {
    return value(Settings::widgetSignedIds);
}

bool SharedDefaults::widgetWasSigned(const std::string& widget) const {
    return lists(Settings::widgetSignedIds, widget);
}

void SharedDefaults::setWidgetWasSigned(const std::string& widget) {
    change(Settings::widgetSignedIds, [&](std::vector<std::string>& identifiers) {
        if (std::ranges::find(identifiers, widget) != identifiers.end())
            return false;
        identifiers.push_back(widget);
        return true;
    });
}

std::map<std::string, std::string> SharedDefaults::widgetSkippedVersions() const {
    return value(Settings::widgetSkippedVersions);
}

std::optional<std::string> SharedDefaults::widgetSkippedVersion(const std::string& widget) const {
    return entry(Settings::widgetSkippedVersions, widget);
}

void SharedDefaults::setWidgetSkippedVersion(const std::optional<std::string>& version,
                                             const std::string& widget) {
    setEntry(Settings::widgetSkippedVersions, widget, version);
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
        if (position) {
            positions[widget][displayId] = {position->x, position->y};
        } else if (const auto found = positions.find(widget); found != positions.end()) {
            found->second.erase(displayId);
            if (found->second.empty())
                positions.erase(found);
        }
        return true;
    });
}

std::map<std::string, Point> SharedDefaults::legacyWidgetPositions(const std::string& widget) const {
    std::map<std::string, Point> points;
    if (const auto table = entry(Records::positions, widget))
        for (const auto& [display, point] : *table)
            points.emplace(display, Point{point.x, point.y});
    return points;
}

// Per widget: placements per display setup.

WidgetPlacementTable SharedDefaults::widgetSetupPlacements(const std::string& widget) const {
    return entry(Records::setupPlacements, widget).value_or(WidgetPlacementTable());
}

void SharedDefaults::recordWidgetPlacement(const WidgetSetupPlacement& placement, const std::string& widget,
                                           const DisplaySetupKey& setup, WidgetPlacementRecordMode mode) {
    change(Records::setupPlacements, [&](auto& placements) {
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
    const auto entry = table.find(setup);
    if (entry == table.end())
        return;
    WidgetSetupPlacement changed = entry->second;
    change(changed);
    if (changed == entry->second || !std::isfinite(changed.x) || !std::isfinite(changed.y))
        return;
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

void SharedDefaults::removeWidgetSetupPlacements(const std::string& widget) {
    change(Records::setupPlacements, [&](auto& placements) { return placements.erase(widget) > 0; });
}

// Per widget: sizes.

std::optional<Size> SharedDefaults::widgetSize(const std::string& widget,
                                               const std::string& manifestVersion) const {
    const auto size = entry(Records::sizes, widget);
    if (!size || size->manifestVersion != manifestVersion)
        return std::nullopt;
    return Size{size->width, size->height};
}

void SharedDefaults::setWidgetSize(std::optional<Size> size, const std::string& widget,
                                   const std::string& manifestVersion) {
    setEntry(Records::sizes, widget,
             size ? std::optional(Records::CodableSizeWithVersion{size->width, size->height, manifestVersion})
                  : std::nullopt);
}

void SharedDefaults::clearWidgetSize(const std::string& widget) {
    forget(Records::sizes, widget);
}

// Per widget: levels, visibility and card options.

WidgetWindowLevel SharedDefaults::widgetWindowLevel(const std::string& widget) const {
    const auto raw = entry(Records::windowLevels, widget);
    return (raw ? fromRawValue<WidgetWindowLevel>(*raw) : std::nullopt).value_or(Records::absentWindowLevel);
}

void SharedDefaults::setWidgetWindowLevel(WidgetWindowLevel level, const std::string& widget) {
    setEntry(Records::windowLevels, widget, rawValue(level));
}

std::map<std::string, WidgetVisibilityPreference> SharedDefaults::widgetVisibilityOverrides() const {
    std::map<std::string, WidgetVisibilityPreference> overrides;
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

std::set<std::string> SharedDefaults::motionArtworkTurnedOffWidgetIds() const {
    return asSet(value(Records::motionArtworkTurnedOff));
}

bool SharedDefaults::isMotionArtworkTurnedOff(const std::string& widget) const {
    return lists(Records::motionArtworkTurnedOff, widget);
}

void SharedDefaults::setMotionArtworkTurnedOff(bool on, const std::string& widget) {
    include(Records::motionArtworkTurnedOff, on, widget);
}

std::set<std::string> SharedDefaults::cardShadowOnWidgetIds() const {
    return asSet(value(Records::cardShadowOn));
}

bool SharedDefaults::isCardShadowOn(const std::string& widget) const {
    return lists(Records::cardShadowOn, widget);
}

void SharedDefaults::setCardShadowOn(bool on, const std::string& widget) {
    include(Records::cardShadowOn, on, widget);
}

std::set<std::string> SharedDefaults::reducedCornersOnWidgetIds() const {
    return asSet(value(Records::reducedCornersOn));
}

bool SharedDefaults::isReducedCornersOn(const std::string& widget) const {
    return lists(Records::reducedCornersOn, widget);
}

void SharedDefaults::setReducedCornersOn(bool on, const std::string& widget) {
    include(Records::reducedCornersOn, on, widget);
}

void SharedDefaults::resetWidgetWindowState(const std::string& widget) {
    if (!defaults_)
        return;
    forget(Records::positions, widget);
    removeWidgetSetupPlacements(widget);
    forget(Records::sizes, widget);
    forget(Records::windowLevels, widget);
    forget(Records::visibilityOverrides, widget);
    forget(Records::motionArtworkTurnedOff, widget);
    forget(Records::cardShadowOn, widget);
    forget(Records::reducedCornersOn, widget);
    defaults_->synchronize();
    post_(Records::windowLevels.notice->name);
    post_(Records::visibilityOverrides.notice->name);
    post_(Records::motionArtworkTurnedOff.notice->name);
    post_(Records::cardShadowOn.notice->name);
    post_(Records::reducedCornersOn.notice->name);
}

} // namespace lyrewave
