#pragma once

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaultsKey.h"
#include "LyrewaveKit/Family/SharedDefaults/SharedSettings.h"
#include "LyrewaveKit/Family/SharedDefaults/WidgetRecords.h"
#include "LyrewaveKit/Family/SharedDefaults/WidgetWindowLevel.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnSighting.h"
#include "LyrewaveKit/Widget/Placement/WidgetDisplaySetupPlacement.h"
#include "LyrewaveKit/Widget/Placement/WidgetVisibilityPreference.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Defaults/Setting.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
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
/// Each key is a `Setting`, declared once beside the code that owns it (`SharedSettings`,
/// `WidgetRecords`); the named operations below are thin functions over those declarations and the
/// generic ones at the end, which a component with keys of its own uses directly.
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

    // Any declared setting of the suite.

    /// The stored value, or the setting's absent value.
    template <class Form>
    [[nodiscard]] Form::Value value(const Setting<Form>& setting) const {
        return defaults_ ? setting.read(*defaults_) : setting.absent;
    }

    /// Stores the value, then synchronizes and posts as the setting declares. A setting posted on change
    /// writes nothing, and posts nothing, when the value is the one stored.
    template <class Form>
    void set(const Setting<Form>& setting, Form::Value value) {
        using Value = Form::Value;
        if (!defaults_) {
            // A change is then one from the absent value.
            bool changes = true;
            if constexpr (std::equality_comparable<Value>)
                changes = !postsOnChange(setting) || !(value == setting.absent);
            if (setting.notice && setting.notice->withoutDomain && changes)
                post_(setting.notice->name);
            return;
        }
        change(setting, [&](Value& stored) {
            if constexpr (std::equality_comparable<Value>)
                if (postsOnChange(setting) && stored == value)
                    return false;
            stored = std::move(value);
            return true;
        });
    }

    /// Lets `edit` change the stored value (the absent one when missing or unreadable) under the suite's
    /// lock, and writes it when `edit` says so. Then synchronizes and posts as the setting declares, a
    /// setting posted on change only when `edit` said so. Without the suite `edit` is not called. As it
    /// runs under the lock, `edit` must not use these defaults itself.
    template <class Form, class Edit>
        requires std::predicate<Edit&, typename Form::Value&>
    void change(const Setting<Form>& setting, Edit&& edit) {
        if (!defaults_) {
            if (setting.notice && setting.notice->withoutDomain && !postsOnChange(setting))
                post_(setting.notice->name);
            return;
        }
        const bool changed = rewrite(setting, [&](std::optional<typename Form::Value>& stored) {
            return edit(stored ? *stored : stored.emplace(setting.absent));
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
            return true;
        });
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
            return true;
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
