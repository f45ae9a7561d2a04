#pragma once

#include "LyrewaveKit/Family/SharedDefaults/SharedSettings.h"
#include "LyrewaveKit/Family/SharedDefaults/WidgetRecords.h"
#include "LyrewaveKit/LockScreen/LockScreenSettings.h"
#include "LyrewaveKit/Widget/Library/Settings/WidgetLibrarySettings.h"
#include "LyrewaveKit/Widget/Package/Settings/WidgetTrustSettings.h"
#include "LyrewaveKit/Widget/Placement/WidgetVisibilityPreference.h"
#include "LyrewaveKit/Widget/Updates/Settings/WidgetUpdateSettings.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Defaults/Setting.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace lyrewave {

/// A key of the shared suite whose value is a table keyed by widget identifier.
template <class Form>
concept TableByWidget = std::same_as<typename Form::Value::key_type, std::string> &&
                        requires { typename Form::Value::mapped_type; };

/// A key of the shared suite whose value is a list of widget identifiers.
template <class Form>
concept ListOfWidgets = std::same_as<typename Form::Value, std::vector<std::string>>;

/// Typed access to the family's shared settings, the suite "group.pl.brindlemoss.Lyrewave". Every read
/// goes to the suite, so it sees what another process wrote; a stored value of the wrong kind reads as
/// the key's absent value. Writes of watched keys then post the key's Darwin notification, on the
/// caller's thread. Each read-change-write of one key is one locked write of the suite, so writers in
/// different processes never undo each other's changes. Nothing is reported or thrown; safe on any thread.
///
/// Each key is a `Setting`, declared once beside the code that owns it (`LockScreenSettings`,
/// `WidgetLibrarySettings`, `WidgetTrustSettings`, `WidgetUpdateSettings`; the suite's own in
/// `SharedSettings` and `WidgetRecords`). The named operations below follow their declarations through
/// the generic ones at the end, which a component with keys of its own uses directly.
class SharedDefaults {
public:
    using Poster = std::function<void(std::string_view name)>;

    static constexpr std::string_view suiteName = "group.pl.brindlemoss.Lyrewave";

    /// The process's instance, made on first use, which posts through the kit's Darwin notification centre.
    [[nodiscard]] static SharedDefaults& shared();

    /// Over `defaults`, or over no suite at all, posting through `post`: a suite that a program keeps apart.
    SharedDefaults(std::optional<Defaults> defaults, Poster post);

    /// The suite, or nothing when it did not open. A write through it posts nothing.
    [[nodiscard]] const std::optional<Defaults>& defaults() const { return defaults_; }

    // The widget helper's and the main app's settings.

    [[nodiscard]] WidgetWindowLevel widgetWindowLevel() const {
        return value(SharedSettings::widgetWindowLevel);
    }
    void setWidgetWindowLevel(WidgetWindowLevel level) { set(SharedSettings::widgetWindowLevel, level); }
    [[nodiscard]] std::optional<std::string> widgetUnderConstruction() const {
        return value(SharedSettings::widgetUnderConstruction);
    }
    void setWidgetUnderConstruction(const std::optional<std::string>& identifier) {
        set(SharedSettings::widgetUnderConstruction, identifier);
    }
    [[nodiscard]] std::vector<std::string> widgetStackOrder() const {
        return value(SharedSettings::widgetStackOrder);
    }
    void setWidgetStackOrder(const std::vector<std::string>& order) {
        set(SharedSettings::widgetStackOrder, order);
    }
    [[nodiscard]] bool hasCompletedOnboarding() const {
        return value(SharedSettings::hasCompletedOnboarding);
    }
    void setHasCompletedOnboarding(bool on) { set(SharedSettings::hasCompletedOnboarding, on); }
    [[nodiscard]] bool didShowStatusItemArrow() const {
        return value(SharedSettings::didShowStatusItemArrow);
    }
    void setDidShowStatusItemArrow(bool on) { set(SharedSettings::didShowStatusItemArrow, on); }
    [[nodiscard]] bool dockEnabled() const { return value(SharedSettings::dockEnabled); }
    void setDockEnabled(bool on) { set(SharedSettings::dockEnabled, on); }
    [[nodiscard]] std::optional<Bytes> statusItemSettingsData() const {
        return value(SharedSettings::statusItemSettings);
    }
    void setStatusItemSettingsData(const std::optional<Bytes>& data) {
        set(SharedSettings::statusItemSettings, data);
    }
    [[nodiscard]] std::optional<Bytes> mainStatusItemSettingsData() const {
        return value(SharedSettings::mainStatusItemSettings);
    }
    void setMainStatusItemSettingsData(const std::optional<Bytes>& data) {
        set(SharedSettings::mainStatusItemSettings, data);
    }
    /// Seconds since 1970.
    [[nodiscard]] std::optional<double> motionArtworkDisabledUntil() const {
        return value(SharedSettings::motionArtworkDisabledUntil);
    }
    void setMotionArtworkDisabledUntil(std::optional<double> seconds) {
        set(SharedSettings::motionArtworkDisabledUntil, seconds);
    }

    // Active widgets and the master switch.

    [[nodiscard]] std::vector<std::string> activeWidgetIds() const {
        return value(WidgetLibrarySettings::activeWidgetIds);
    }
    void setActiveWidgetIds(const std::vector<std::string>& identifiers) {
        set(WidgetLibrarySettings::activeWidgetIds, identifiers);
    }
    /// Appends it unless it is there; posts either way.
    void activateWidget(const std::string& identifier);
    /// Drops every occurrence; writes and posts either way.
    void deactivateWidget(const std::string& identifier);
    [[nodiscard]] bool isWidgetActive(const std::string& identifier) const {
        return lists(WidgetLibrarySettings::activeWidgetIds, identifier);
    }
    [[nodiscard]] bool widgetEnabled() const { return value(WidgetLibrarySettings::widgetEnabled); }
    void setWidgetEnabled(bool on) { set(WidgetLibrarySettings::widgetEnabled, on); }

    // The lock-screen add-on.

    [[nodiscard]] bool lockScreenEnabled() const { return value(LockScreenSettings::enabled); }
    void setLockScreenEnabled(bool on) { set(LockScreenSettings::enabled, on); }
    [[nodiscard]] bool lockScreenRemovalRequested() const {
        return value(LockScreenSettings::removalRequested);
    }
    void setLockScreenRemovalRequested(bool on) { set(LockScreenSettings::removalRequested, on); }
    [[nodiscard]] std::optional<std::string> lockScreenRemovalTargetInstallID() const {
        return value(LockScreenSettings::removalTargetInstallID);
    }
    /// Posts on every call, also when a request is already stored.
    void requestLockScreenRemoval(const std::optional<std::string>& targetInstallID);
    /// Posts nothing.
    void clearLockScreenRemovalSilently();
    /// The main app's record of the add-on's last hello, in the message port's JSON form; an unreadable one
    /// reads as none.
    [[nodiscard]] std::optional<LockScreenAddOnSighting> lockScreenAddOnLastSeen() const {
        return value(LockScreenSettings::addOnLastSeen);
    }
    /// None, or a sighting that cannot be written, removes the key.
    void setLockScreenAddOnLastSeen(const std::optional<LockScreenAddOnSighting>& sighting) {
        set(LockScreenSettings::addOnLastSeen, sighting);
    }

    // Widget trust.

    [[nodiscard]] std::map<std::string, std::string> widgetAuthorKeys() const {
        return value(WidgetTrustSettings::authorKeys);
    }
    [[nodiscard]] std::optional<std::string> widgetAuthorKey(const std::string& widget) const {
        return entry(WidgetTrustSettings::authorKeys, widget);
    }
    /// An empty key changes nothing; none removes the widget's entry.
    void setWidgetAuthorKey(const std::optional<std::string>& key, const std::string& widget) {
        if (!key || !key->empty())
            setEntry(WidgetTrustSettings::authorKeys, widget, key);
    }
    [[nodiscard]] std::vector<std::string> widgetSignedIds() const {
        return value(WidgetTrustSettings::signedIds);
    }
    [[nodiscard]] bool widgetWasSigned(const std::string& widget) const {
        return lists(WidgetTrustSettings::signedIds, widget);
    }
    /// Appends it unless it is there; then writes nothing.
    void setWidgetWasSigned(const std::string& widget);

    // Widget updates.

    [[nodiscard]] std::map<std::string, std::string> widgetSkippedVersions() const {
        return value(WidgetUpdateSettings::skippedVersions);
    }
    [[nodiscard]] std::optional<std::string> widgetSkippedVersion(const std::string& widget) const {
        return entry(WidgetUpdateSettings::skippedVersions, widget);
    }
    void setWidgetSkippedVersion(const std::optional<std::string>& version, const std::string& widget) {
        setEntry(WidgetUpdateSettings::skippedVersions, widget, version);
    }
    [[nodiscard]] std::optional<Date> widgetUpdatesLastCheckedAt() const {
        return value(WidgetUpdateSettings::lastCheckedAt);
    }
    void setWidgetUpdatesLastCheckedAt(std::optional<Date> date) {
        set(WidgetUpdateSettings::lastCheckedAt, date);
    }
    [[nodiscard]] std::optional<Date> widgetUpdatesLastAnnouncedAt() const {
        return value(WidgetUpdateSettings::lastAnnouncedAt);
    }
    void setWidgetUpdatesLastAnnouncedAt(std::optional<Date> date) {
        set(WidgetUpdateSettings::lastAnnouncedAt, date);
    }
    [[nodiscard]] std::optional<std::string> widgetUpdatesFeedAudience() const {
        return value(WidgetUpdateSettings::feedAudience);
    }
    void setWidgetUpdatesFeedAudience(const std::optional<std::string>& audience) {
        set(WidgetUpdateSettings::feedAudience, audience);
    }
    [[nodiscard]] std::optional<Bytes> widgetUpdatesLastDecisionsData() const {
        return value(WidgetUpdateSettings::lastDecisions);
    }
    void setWidgetUpdatesLastDecisionsData(const std::optional<Bytes>& data) {
        set(WidgetUpdateSettings::lastDecisions, data);
    }
    /// Empty unless every stored value is text.
    [[nodiscard]] std::map<std::string, std::string> widgetUpdatesAnnouncedVersions() const {
        return value(WidgetUpdateSettings::announcedVersions);
    }
    /// An empty table removes the key.
    void setWidgetUpdatesAnnouncedVersions(const std::map<std::string, std::string>& versions) {
        set(WidgetUpdateSettings::announcedVersions, versions);
    }

    // Per widget: legacy positions, keyed by display identifier.

    [[nodiscard]] std::optional<Point> widgetPosition(const std::string& widget,
                                                      const std::string& displayId) const;
    void setWidgetPosition(std::optional<Point> position, const std::string& widget,
                           const std::string& displayId);
    [[nodiscard]] std::map<std::string, Point> legacyWidgetPositions(const std::string& widget) const;

    // Per widget: placements per display setup.

    [[nodiscard]] WidgetPlacementTable widgetSetupPlacements(const std::string& widget) const {
        return entry(WidgetRecords::setupPlacements, widget).value_or(WidgetPlacementTable());
    }
    /// Writes only when the table changes.
    void recordWidgetPlacement(const WidgetSetupPlacement& placement, const std::string& widget,
                               const DisplaySetupKey& setup, WidgetPlacementRecordMode mode);
    void markWidgetPlacementUsed(const std::string& widget, const DisplaySetupKey& setup, Date at);
    /// Calls `change` only when the setup has an entry; writes only when it changed the entry.
    void updateExistingWidgetPlacement(const std::string& widget, const DisplaySetupKey& setup,
                                       const std::function<void(WidgetSetupPlacement&)>& change);
    /// Writes only when the widget had a table.
    void removeWidgetSetupPlacements(const std::string& widget) {
        change(WidgetRecords::setupPlacements,
               [&](auto& placements) { return placements.erase(widget) > 0; });
    }

    // Per widget: sizes, valid for one manifest version.

    [[nodiscard]] std::optional<Size> widgetSize(const std::string& widget,
                                                 const std::string& manifestVersion) const;
    void setWidgetSize(std::optional<Size> size, const std::string& widget,
                       const std::string& manifestVersion);
    /// Leaves an unreadable value alone.
    void clearWidgetSize(const std::string& widget) { forget(WidgetRecords::sizes, widget); }

    // Per widget: levels, visibility and card options.

    /// `desktop` unless 1 or 2 is stored for the widget.
    [[nodiscard]] WidgetWindowLevel widgetWindowLevel(const std::string& widget) const;
    void setWidgetWindowLevel(WidgetWindowLevel level, const std::string& widget) {
        setEntry(WidgetRecords::windowLevels, widget, rawValue(level));
    }
    [[nodiscard]] std::map<std::string, WidgetVisibilityPreference> widgetVisibilityOverrides() const;
    [[nodiscard]] std::optional<WidgetVisibilityPreference>
    widgetVisibilityOverride(const std::string& widget) const;
    void setWidgetVisibilityOverride(std::optional<WidgetVisibilityPreference> preference,
                                     const std::string& widget);

    [[nodiscard]] std::set<std::string> motionArtworkTurnedOffWidgetIds() const {
        return members(WidgetRecords::motionArtworkTurnedOff);
    }
    [[nodiscard]] bool isMotionArtworkTurnedOff(const std::string& widget) const {
        return lists(WidgetRecords::motionArtworkTurnedOff, widget);
    }
    void setMotionArtworkTurnedOff(bool on, const std::string& widget) {
        include(WidgetRecords::motionArtworkTurnedOff, on, widget);
    }
    [[nodiscard]] std::set<std::string> cardShadowOnWidgetIds() const {
        return members(WidgetRecords::cardShadowOn);
    }
    [[nodiscard]] bool isCardShadowOn(const std::string& widget) const {
        return lists(WidgetRecords::cardShadowOn, widget);
    }
    void setCardShadowOn(bool on, const std::string& widget) {
        include(WidgetRecords::cardShadowOn, on, widget);
    }
    [[nodiscard]] std::set<std::string> reducedCornersOnWidgetIds() const {
        return members(WidgetRecords::reducedCornersOn);
    }
    [[nodiscard]] bool isReducedCornersOn(const std::string& widget) const {
        return lists(WidgetRecords::reducedCornersOn, widget);
    }
    void setReducedCornersOn(bool on, const std::string& widget) {
        include(WidgetRecords::reducedCornersOn, on, widget);
    }

    /// Forgets everything stored for the widget in the per-widget keys, leaving unreadable values alone,
    /// then posts the five widget notifications.
    void resetWidgetWindowState(const std::string& widget);

    // Any declared setting of the suite.

    /// The stored value, or the setting's absent value.
    template <class Form>
    [[nodiscard]] Form::Value value(const Setting<Form>& setting) const {
        return defaults_ ? setting.read(*defaults_) : setting.absent;
    }

    /// Stores the value by the rules of `change`: a setting posted on change writes and posts nothing when
    /// the value is the one stored.
    template <class Form>
    void set(const Setting<Form>& setting, Form::Value value) {
        change(setting, [&](Form::Value& stored) { stored = std::move(value); });
    }

    /// The one read-change-write of a setting. Lets `edit` change the stored value (the absent one when
    /// missing or unreadable) under the suite's lock, and writes it unless `edit` returns false. Then
    /// synchronizes and posts as the setting declares; a setting posted on change writes, synchronizes and
    /// posts only when `edit` changed the value. Without the suite nothing is written, and a setting posted
    /// also then posts as if the absent value were stored. As it runs under the lock, `edit` must not use
    /// these defaults itself.
    template <class Form, class Edit>
        requires std::invocable<Edit&, typename Form::Value&>
    void change(const Setting<Form>& setting, Edit&& edit) {
        using Value = Form::Value;
        // Whether to write what `edit` made of the value.
        const auto writes = [&](Value& value) {
            std::optional<Value> before;
            if constexpr (std::equality_comparable<Value>)
                if (postsOnChange(setting))
                    before = value;
            if constexpr (std::is_void_v<std::invoke_result_t<Edit&, Value&>>)
                edit(value);
            else if (!edit(value))
                return false;
            return !before || !(*before == value);
        };
        if (!defaults_) {
            if (!setting.notice || !setting.notice->withoutDomain)
                return;
            if (Value value = setting.absent; postsOnChange(setting) && !writes(value))
                return;
            post_(setting.notice->name);
            return;
        }
        const bool changed = rewrite(setting, [&](std::optional<Value>& stored) {
            return writes(stored ? *stored : stored.emplace(setting.absent));
        });
        if (postsOnChange(setting) && !changed)
            return;
        if (setting.synchronizes)
            defaults_->synchronize();
        if (setting.notice)
            post_(setting.notice->name);
    }

    // Per-widget records.

    /// The widget's entry of the table, or none.
    template <TableByWidget Form>
    [[nodiscard]] std::optional<typename Form::Value::mapped_type> entry(const Setting<Form>& setting,
                                                                         const std::string& widget) const {
        auto table = value(setting);
        const auto found = table.find(widget);
        return found == table.end() ? std::nullopt : std::optional(std::move(found->second));
    }

    /// Sets the widget's entry, or removes it for none, and writes the whole table, which starts from
    /// empty when it is missing or unreadable. Synchronizes and posts as the setting declares.
    template <TableByWidget Form>
    void setEntry(const Setting<Form>& setting, const std::string& widget,
                  std::optional<typename Form::Value::mapped_type> entry) {
        change(setting, [&](Form::Value& table) {
            if (entry)
                table.insert_or_assign(widget, std::move(*entry));
            else
                table.erase(widget);
        });
    }

    /// The widgets that the list holds, each once.
    template <ListOfWidgets Form>
    [[nodiscard]] std::set<std::string> members(const Setting<Form>& setting) const {
        const std::vector<std::string> list = value(setting);
        return {list.begin(), list.end()};
    }

    /// Whether the list holds the widget.
    template <ListOfWidgets Form>
    [[nodiscard]] bool lists(const Setting<Form>& setting, const std::string& widget) const {
        const std::vector<std::string> list = value(setting);
        return std::ranges::find(list, widget) != list.end();
    }

    /// Adds the widget, or takes it out, and writes the list in ascending order with each identifier
    /// once. Synchronizes and posts as the setting declares.
    template <ListOfWidgets Form>
    void include(const Setting<Form>& setting, bool on, const std::string& widget) {
        change(setting, [&](std::vector<std::string>& list) {
            std::set<std::string> widgets(list.begin(), list.end());
            if (on)
                widgets.insert(widget);
            else
                widgets.erase(widget);
            list.assign(widgets.begin(), widgets.end());
        });
    }

    /// Takes the widget out of a table or list that is stored and reads, keeping the others as they are,
    /// and writes it back; leaves one that is missing or unreadable alone. Synchronizes and posts
    /// nothing: a reset does that once, for all its records.
    template <class Form>
        requires TableByWidget<Form> || ListOfWidgets<Form>
    void forget(const Setting<Form>& setting, const std::string& widget) {
        if (!defaults_)
            return;
        rewrite(setting, [&](std::optional<typename Form::Value>& stored) {
            if (!stored)
                return false;
            if constexpr (ListOfWidgets<Form>)
                std::erase(*stored, widget);
            else
                stored->erase(widget);
            return true;
        });
    }

private:
    template <class Form>
    static bool postsOnChange(const Setting<Form>& setting) {
        return setting.notice && setting.notice->when == SettingNotice::When::onChange;
    }

    /// Runs `edit` on what is stored (nothing when missing or unreadable) under the suite's lock, and
    /// writes its result when it says so. Says what `edit` said, written or not. Needs the suite.
    template <class Form, class Edit>
    bool rewrite(const Setting<Form>& setting, Edit&& edit) {
        bool changed = false;
        defaults_->change([&](PropertyList::Dictionary& content) {
            std::optional<typename Form::Value> stored = setting.stored(content);
            changed = edit(stored);
            if (changed && stored)
                setting.write(content, *stored);
        });
        return changed;
    }

    std::optional<Defaults> defaults_;
    Poster post_;
};

} // namespace lyrewave
