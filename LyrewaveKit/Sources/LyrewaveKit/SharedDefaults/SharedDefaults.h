#pragma once

#include "LyrewaveKit/LockScreen/LockScreenAddOnSighting.h"
#include "LyrewaveKit/SharedDefaults/SharedDefaultsKey.h"
#include "LyrewaveKit/SharedDefaults/WidgetWindowLevel.h"
#include "LyrewaveKit/Widget/WidgetDisplaySetupPlacement.h"
#include "LyrewaveKit/Widget/WidgetVisibilityPreference.h"
#include "Platform/Defaults/Defaults.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lyrewave {

/// Typed access to the family's shared settings, the suite "group.pl.brindlemoss.Lyrewave". Every read
/// goes to the suite, so it sees what another process wrote; a stored value of the wrong kind reads as
/// the key's absent value. Writes of watched keys then post the key's Darwin notification, on the
/// caller's thread. Each read-change-write of one key is one locked write of the suite, so writers in
/// different processes never undo each other's changes. Nothing is reported or thrown; safe on any thread.
class SharedDefaults {
public:
    using Poster = std::function<void(std::string_view name)>;

    static constexpr std::string_view suiteName = "group.pl.brindlemoss.Lyrewave";

    /// The process's instance, made on first use, which posts through the kit's Darwin notification centre.
    [[nodiscard]] static SharedDefaults& shared();

    /// Over `defaults`, or over no suite at all, posting through `post`: a suite that a program keeps apart.
    SharedDefaults(std::optional<Defaults> defaults, Poster post);

    // Settings with a getter and a setter.

    [[nodiscard]] WidgetWindowLevel widgetWindowLevel() const;
    void setWidgetWindowLevel(WidgetWindowLevel level);
    [[nodiscard]] std::optional<std::string> widgetUnderConstruction() const;
    void setWidgetUnderConstruction(const std::optional<std::string>& identifier);
    [[nodiscard]] bool hasCompletedOnboarding() const;
    void setHasCompletedOnboarding(bool value);
    [[nodiscard]] bool didShowStatusItemArrow() const;
    void setDidShowStatusItemArrow(bool value);
    [[nodiscard]] std::vector<std::string> widgetStackOrder() const;
    void setWidgetStackOrder(const std::vector<std::string>& order);
    [[nodiscard]] bool widgetEnabled() const;
    void setWidgetEnabled(bool value);
    [[nodiscard]] bool lockScreenEnabled() const;
    void setLockScreenEnabled(bool value);
    [[nodiscard]] bool lockScreenRemovalRequested() const;
    void setLockScreenRemovalRequested(bool value);
    [[nodiscard]] bool dockEnabled() const;
    void setDockEnabled(bool value);
    /// Seconds since 1970.
    [[nodiscard]] std::optional<double> motionArtworkDisabledUntil() const;
    void setMotionArtworkDisabledUntil(std::optional<double> seconds);
    [[nodiscard]] std::optional<Bytes> statusItemSettingsData() const;
    void setStatusItemSettingsData(const std::optional<Bytes>& data);
    [[nodiscard]] std::optional<Bytes> mainStatusItemSettingsData() const;
    void setMainStatusItemSettingsData(const std::optional<Bytes>& data);
    [[nodiscard]] std::optional<Date> widgetUpdatesLastCheckedAt() const;
    void setWidgetUpdatesLastCheckedAt(std::optional<Date> date);
    [[nodiscard]] std::optional<Date> widgetUpdatesLastAnnouncedAt() const;
    void setWidgetUpdatesLastAnnouncedAt(std::optional<Date> date);
    [[nodiscard]] std::optional<std::string> widgetUpdatesFeedAudience() const;
    void setWidgetUpdatesFeedAudience(const std::optional<std::string>& audience);
    [[nodiscard]] std::optional<Bytes> widgetUpdatesLastDecisionsData() const;
    void setWidgetUpdatesLastDecisionsData(const std::optional<Bytes>& data);
    /// Empty unless every stored value is text.
    [[nodiscard]] std::map<std::string, std::string> widgetUpdatesAnnouncedVersions() const;
    /// An empty table removes the key.
    void setWidgetUpdatesAnnouncedVersions(const std::map<std::string, std::string>& versions);

    /// The main app's record of the add-on's last hello, in the message port's JSON form; an unreadable one
    /// reads as none.
    [[nodiscard]] std::optional<LockScreenAddOnSighting> lockScreenAddOnLastSeen() const;
    /// None, or a sighting that cannot be written, removes the key.
    void setLockScreenAddOnLastSeen(const std::optional<LockScreenAddOnSighting>& sighting);

    /// Reads a setting, lets `edit` change it, and writes it through its setter, by that setter's rules.
    template <class Value, class Argument, std::invocable<Value&> Edit>
    void modify(Value (SharedDefaults::*get)() const, void (SharedDefaults::*set)(Argument), Edit&& edit) {
        Value value = (this->*get)();
        std::forward<Edit>(edit)(value);
        (this->*set)(std::move(value));
    }

    // Active widgets.

    [[nodiscard]] std::vector<std::string> activeWidgetIds() const;
    void setActiveWidgetIds(const std::vector<std::string>& identifiers);
    /// Appends it unless it is there; posts either way.
    void activateWidget(const std::string& identifier);
    /// Drops every occurrence; writes and posts either way.
    void deactivateWidget(const std::string& identifier);
    [[nodiscard]] bool isWidgetActive(const std::string& identifier) const;

    // Removal of the lock-screen add-on.

    [[nodiscard]] std::optional<std::string> lockScreenRemovalTargetInstallID() const;
    /// Posts on every call, also when a request is already stored.
    void requestLockScreenRemoval(const std::optional<std::string>& targetInstallID);
    /// Posts nothing.
    void clearLockScreenRemovalSilently();

    // Widget trust and updates.

    [[nodiscard]] std::map<std::string, std::string> widgetAuthorKeys() const;
    [[nodiscard]] std::optional<std::string> widgetAuthorKey(const std::string& widget) const;
    /// An empty key changes nothing; none removes the widget's entry.
    void setWidgetAuthorKey(const std::optional<std::string>& key, const std::string& widget);
    [[nodiscard]] std::vector<std::string> widgetSignedIds() const;
    [[nodiscard]] bool widgetWasSigned(const std::string& widget) const;
    void setWidgetWasSigned(const std::string& widget);
    [[nodiscard]] std::map<std::string, std::string> widgetSkippedVersions() const;
    [[nodiscard]] std::optional<std::string> widgetSkippedVersion(const std::string& widget) const;
    void setWidgetSkippedVersion(const std::optional<std::string>& version, const std::string& widget);

    // Per widget: legacy positions, keyed by display identifier.

    [[nodiscard]] std::optional<Point> widgetPosition(const std::string& widget,
                                                      const std::string& displayId) const;
    void setWidgetPosition(std::optional<Point> position, const std::string& widget,
                           const std::string& displayId);
    [[nodiscard]] std::map<std::string, Point> legacyWidgetPositions(const std::string& widget) const;

    // Per widget: placements per display setup.

    [[nodiscard]] WidgetPlacementTable widgetSetupPlacements(const std::string& widget) const;
    /// Writes only when the table changes.
    void recordWidgetPlacement(const WidgetSetupPlacement& placement, const std::string& widget,
                               const DisplaySetupKey& setup, WidgetPlacementRecordMode mode);
    void markWidgetPlacementUsed(const std::string& widget, const DisplaySetupKey& setup, Date at);
    /// Calls `change` only when the setup has an entry; writes only when it changed the entry.
    void updateExistingWidgetPlacement(const std::string& widget, const DisplaySetupKey& setup,
                                       const std::function<void(WidgetSetupPlacement&)>& change);
    void removeWidgetSetupPlacements(const std::string& widget);

    // Per widget: sizes, valid for one manifest version.

    [[nodiscard]] std::optional<Size> widgetSize(const std::string& widget,
                                                 const std::string& manifestVersion) const;
    void setWidgetSize(std::optional<Size> size, const std::string& widget,
                       const std::string& manifestVersion);
    /// Leaves an unreadable value alone.
    void clearWidgetSize(const std::string& widget);

    // Per widget: levels, visibility and card options.

    /// `desktop` unless 1 or 2 is stored for the widget.
    [[nodiscard]] WidgetWindowLevel widgetWindowLevel(const std::string& widget) const;
    void setWidgetWindowLevel(WidgetWindowLevel level, const std::string& widget);
    [[nodiscard]] std::map<std::string, WidgetVisibilityPreference> widgetVisibilityOverrides() const;
    [[nodiscard]] std::optional<WidgetVisibilityPreference>
    widgetVisibilityOverride(const std::string& widget) const;
    void setWidgetVisibilityOverride(std::optional<WidgetVisibilityPreference> preference,
                                     const std::string& widget);

    [[nodiscard]] std::set<std::string> motionArtworkTurnedOffWidgetIds() const;
    [[nodiscard]] bool isMotionArtworkTurnedOff(const std::string& widget) const;
    void setMotionArtworkTurnedOff(bool on, const std::string& widget);
    [[nodiscard]] std::set<std::string> cardShadowOnWidgetIds() const;
    [[nodiscard]] bool isCardShadowOn(const std::string& widget) const;
    void setCardShadowOn(bool on, const std::string& widget);
    [[nodiscard]] std::set<std::string> reducedCornersOnWidgetIds() const;
    [[nodiscard]] bool isReducedCornersOn(const std::string& widget) const;
    void setReducedCornersOn(bool on, const std::string& widget);

    /// Forgets everything stored for the widget in the per-widget keys, leaving unreadable values alone,
    /// then posts the five widget notifications.
    void resetWidgetWindowState(const std::string& widget);

private:
    template <class T>
    [[nodiscard]] std::optional<T> readJson(std::string_view key) const;
    /// Runs `edit` on the stored value (nothing when missing or unreadable) under the suite's lock, and
    /// writes its result when it says so and it encodes. Says whether it wrote.
    template <class T>
    bool editJson(std::string_view key, const std::function<bool(std::optional<T>&)>& edit);

    [[nodiscard]] std::set<std::string> idSet(std::string_view key) const;
    void setInIdSet(std::string_view key, bool on, const std::string& widget, std::string_view notification);
    void setChangedBoolean(std::string_view key, bool value, std::string_view notification);
    void setOrRemove(std::string_view key, std::optional<PropertyList> value);
    [[nodiscard]] std::optional<PropertyList::Array> storedArray(std::string_view key) const;
    [[nodiscard]] std::optional<PropertyList::Dictionary> storedDictionary(std::string_view key) const;
    /// Sets or, for none, removes the widget's entry of a table of text, dropping entries of other kinds.
    void setTextEntry(std::string_view key, const std::optional<std::string>& text,
                      const std::string& widget);

    std::optional<Defaults> defaults_;
    Poster post_;
};

} // namespace lyrewave
