/*
 * Settings live in one defaults domain, some as plain property-list values and others, chiefly the
 * per-widget tables, as JSON held in a byte value. Getters read the store afresh on each call and
 * fall back to a default when the value is missing or unusable. Setters that depend on what is
 * already stored do their reading and writing inside a single change call, which holds the
 * domain's lock, and post notifications only after it returns. The store itself is optional:
 * without it getters give their defaults, while setters do nothing or, in some cases, still post.
 * Changes meant to be noticed are announced by name only, so a listener has to read the new value
 * back through a getter.
 */
#include "LyrewaveKit/SharedDefaults/SharedDefaults.h"

#include "LyrewaveKit/Notifications/DarwinNotificationCenter.h"
#include "LyrewaveKit/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Player/XPCCodableHelpers.h"
#include "Platform/Coding/Coding.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {
namespace {

namespace Key = SharedDefaultsKey;
using Dictionary = PropertyList::Dictionary;

namespace Posts = LyrewaveDarwinNotification;

// The strings given to field are the keys in the stored JSON, so renaming one cuts off positions
// already saved. One codingFields serves both directions, because self is a deduced reference that
// can be read from or written to.
struct CodablePoint {
    double x = 0;
    double y = 0;

    static void codingFields(auto& field, auto& self) {
        field("x", self.x);
        field("y", self.y);
    }
};

// The manifest version is stored beside the size so that widgetSize can ignore a size saved for a
// different version.
struct CodableSizeWithVersion {
    double width = 0;
    double height = 0;
    std::string manifestVersion;

    static void codingFields(auto& field, auto& self) {
        field("width", self.width);
        field("height", self.height);
        field("manifestVersion", self.manifestVersion);
    }
};

using Positions = std::map<std::string, std::map<std::string, CodablePoint>>;
using Placements = std::map<std::string, WidgetPlacementTable>;
using Sizes = std::map<std::string, CodableSizeWithVersion>;
using Levels = std::map<std::string, std::int64_t>;
using Visibility = std::map<std::string, std::string>;
using IdList = std::vector<std::string>;

/// The value stored under the key when it has that kind.
template <class T>
std::optional<T> storedValue(const Dictionary& content, std::string_view key) {
    // A missing key and a value of another kind both end as a null pointer, so callers can't tell
    // them apart and treat both as nothing stored.
    const auto found = content.find(key);
    const T* value = found == content.end() ? nullptr : found->second.getIf<T>();
    return value ? std::optional(*value) : std::nullopt;
}

/// Every element when all are text, else none.
std::vector<std::string> allTexts(const std::optional<PropertyList::Array>& array) {
    if (!array)
        return {};
    std::vector<std::string> texts;
    for (const PropertyList& element : *array) {
        const auto* text = element.getIf<std::string>();
        // A single element of another kind discards the texts gathered so far: "a", 5, "b" gives
        // an empty list, where textElements would give "a", "b".
        if (!text)
            return {};
        texts.push_back(*text);
    }
    return texts;
}

/// The elements that are text.
std::vector<std::string> textElements(const std::optional<PropertyList::Array>& array) {
    if (!array)
        return {};
    // Elements of another kind are passed over, so one odd element doesn't cost the rest. The
    // order of the remaining texts is kept.
    std::vector<std::string> texts;
    for (const PropertyList& element : *array)
        if (const auto* text = element.getIf<std::string>())
            texts.push_back(*text);
    return texts;
}

/// The entries whose value is text.
std::map<std::string, std::string> textEntries(const std::optional<Dictionary>& dictionary) {
    if (!dictionary)
        return {};
    // Entries of another kind are left out, which makes the result smaller than the stored
    // dictionary. widgetUpdatesAnnouncedVersions relies on that difference in size to detect them.
    std::map<std::string, std::string> entries;
    for (const auto& [name, value] : *dictionary)
        if (const auto* text = value.getIf<std::string>())
            entries.emplace(name, *text);
    return entries;
}

PropertyList arrayOf(const std::vector<std::string>& texts) {
    PropertyList::Array array;
    array.reserve(texts.size());
    for (const std::string& text : texts)
        array.emplace_back(text);
    return array;
}

PropertyList dictionaryOf(const std::map<std::string, std::string>& entries) {
    Dictionary dictionary;
    for (const auto& [key, value] : entries)
        dictionary.emplace(key, value);
    return dictionary;
}

} // namespace

// The instance is built on the first call, and the language makes that initialisation happen once
// even when several threads call together. The poster is passed in as a function, so an instance
// built through the constructor can send its notifications elsewhere.
SharedDefaults& SharedDefaults::shared() {
    static SharedDefaults instance(Defaults::domain(suiteName), [](std::string_view name) {
        DarwinNotificationCenter::shared().post(name);
    });
    return instance;
}

// An empty defaults is accepted and kept, which is why the methods test defaults_ before they use
// it. The poster is called without a test and so must be callable.
SharedDefaults::SharedDefaults(std::optional<Defaults> defaults, Poster post)
    : defaults_(std::move(defaults)), post_(std::move(post)) {}

// No store, no data under the key and data that doesn't decode as T all give nullopt. Callers turn
// that into an empty table or a default.
template <class T>
std::optional<T> SharedDefaults::readJson(std::string_view key) const {
    if (!defaults_)
        return std::nullopt;
    const auto data = defaults_->data(key);
    return data ? JsonDecoder().tryDecode<T>(*data) : std::nullopt;
}

// Reads, edits and writes one JSON table within a single change, so no other change to the domain
// can slip in between. The edit callback gets nullopt when the key is absent, holds something
// other than bytes or doesn't decode. It returns true to ask for a write and false to leave the
// store as it was. It runs under the domain's lock, so it should stay short and not call back into
// these defaults.
template <class T>
bool SharedDefaults::editJson(std::string_view key, const std::function<bool(std::optional<T>&)>& edit) {
    if (!defaults_)
        return false;
    bool wrote = false;
    defaults_->change([&](Dictionary& content) {
        std::optional<T> value;
        if (const auto found = content.find(key); found != content.end())
            if (const auto* data = found->second.getIf<Bytes>())
                value = JsonDecoder().tryDecode<T>(*data);
        // Both conditions are needed for a write: the callback must ask for it and the optional
        // must hold a table. A callback that starts from nothing therefore has to emplace one
        // first.
        if (!edit(value) || !value)
            return;
        // The key is replaced only once encoding has succeeded, so a failure leaves the earlier
        // bytes in place and the method returns false.
        if (auto encoded = JsonEncoder().tryEncode(*value)) {
            content.insert_or_assign(std::string(key), std::move(*encoded));
            wrote = true;
        }
    });
    return wrote;
}

// Passing nullopt deletes the key, so the getter falls back to its default afterwards. This
// neither synchronizes nor posts; callers that need either do it themselves, after this call.
void SharedDefaults::setOrRemove(std::string_view key, std::optional<PropertyList> value) {
    if (!defaults_)
        return;
    if (value)
        defaults_->set(key, std::move(*value));
    else
        defaults_->remove(key);
}

// Writes and posts only when the value as read would change, so setting the same value twice
// notifies once.
void SharedDefaults::setChangedBoolean(std::string_view key, bool value, std::string_view notification) {
    if (!defaults_) {
        // Nothing stored reads as false.
        if (value)
            post_(notification);
        return;
    }
    // The flag carries the outcome out of the callback, so that synchronizing and posting happen
    // after the domain's lock is released. Returning from the callback leaves only the callback,
    // not the method.
    bool changed = false;
    defaults_->change([&](Dictionary& content) {
        const auto found = content.find(key);
        const bool* stored = found == content.end() ? nullptr : found->second.getIf<bool>();
        // A missing or non-boolean value counts as false. Setting false on an absent key compares
        // false with false and writes nothing, while setting true there compares false with true
        // and goes on to write.
        if ((stored && *stored) == value)
            return;
        content.insert_or_assign(std::string(key), value);
        changed = true;
    });
    if (changed) {
        defaults_->synchronize();
        post_(notification);
    }
}

std::optional<Dictionary> SharedDefaults::storedDictionary(std::string_view key) const {
    return defaults_ ? defaults_->dictionary(key) : std::nullopt;
}

std::optional<PropertyList::Array> SharedDefaults::storedArray(std::string_view key) const {
    return defaults_ ? defaults_->array(key) : std::nullopt;
}

// Sets one widget's text in a table of texts, or erases it when text is nullopt. The table is
// rebuilt from its text entries, so values of another kind drop out on the write. Erasing the last
// entry leaves an empty dictionary under the key rather than removing the key.
void SharedDefaults::setTextEntry(std::string_view key, const std::optional<std::string>& text,
                                  const std::string& widget) {
    if (!defaults_)
        return;
    defaults_->change([&](Dictionary& content) {
        // The table is read again inside the change, not taken from a getter beforehand, so
        // entries written for other widgets in the meantime aren't lost.
        std::map<std::string, std::string> entries = textEntries(storedValue<Dictionary>(content, key));
        if (text)
            entries.insert_or_assign(widget, *text);
        else
            entries.erase(widget);
        content.insert_or_assign(std::string(key), dictionaryOf(entries));
    });
}

// Settings with a getter and a setter.

WidgetWindowLevel SharedDefaults::widgetWindowLevel() const {
    // Comparing an empty optional with a number gives false, so an absent value passes both tests.
    // Stored 0 gives desktop and 2 gives floating; 1, 7 or nothing at all gives normal. The
    // per-widget overload falls back to desktop instead.
    const auto stored = defaults_ ? defaults_->integer(Key::widgetWindowLevel) : std::nullopt;
    if (stored == 0)
        return WidgetWindowLevel::desktop;
    if (stored == 2)
        return WidgetWindowLevel::floating;
    return WidgetWindowLevel::normal;
}

void SharedDefaults::setWidgetWindowLevel(WidgetWindowLevel level) {
    setOrRemove(Key::widgetWindowLevel, std::int64_t{rawValue(level)});
    // Posted on every call, even when the level is unchanged or there is no store to write to.
    post_(Posts::widgetWindowLevelChanged);
}

std::optional<std::string> SharedDefaults::widgetUnderConstruction() const {
    return defaults_ ? defaults_->string(Key::widgetUnderConstruction) : std::nullopt;
}

void SharedDefaults::setWidgetUnderConstruction(const std::optional<std::string>& identifier) {
    if (!defaults_)
        return;
    // An empty identifier is treated like nullopt and removes the key, so this setter never stores
    // an empty string.
    setOrRemove(Key::widgetUnderConstruction,
                identifier && !identifier->empty() ? std::optional<PropertyList>(*identifier) : std::nullopt);
    defaults_->synchronize();
}

bool SharedDefaults::hasCompletedOnboarding() const {
    return defaults_ && defaults_->boolean(Key::hasCompletedOnboarding).value_or(false);
}

void SharedDefaults::setHasCompletedOnboarding(bool value) {
    setOrRemove(Key::hasCompletedOnboarding, value);
}

bool SharedDefaults::didShowStatusItemArrow() const {
    return defaults_ && defaults_->boolean(Key::didShowStatusItemArrow).value_or(false);
}

void SharedDefaults::setDidShowStatusItemArrow(bool value) {
    setOrRemove(Key::didShowStatusItemArrow, value);
}

std::vector<std::string> SharedDefaults::widgetStackOrder() const {
    // One element that isn't text makes the whole order read as empty, so a partial order is never
    // returned.
    return allTexts(storedArray(Key::widgetStackOrder));
}

void SharedDefaults::setWidgetStackOrder(const std::vector<std::string>& order) {
    setOrRemove(Key::widgetStackOrder, arrayOf(order));
}

bool SharedDefaults::widgetEnabled() const {
    return defaults_ && defaults_->boolean(Key::widgetEnabled).value_or(false);
}

void SharedDefaults::setWidgetEnabled(bool value) {
    // Without a store this still posts when value is true, because setChangedBoolean then compares
    // against false. The two lock-screen setters below guard against that.
    setChangedBoolean(Key::widgetEnabled, value, Posts::widgetEnabledChanged);
}

bool SharedDefaults::lockScreenEnabled() const {
    return defaults_ && defaults_->boolean(Key::lockScreenEnabled).value_or(false);
}

void SharedDefaults::setLockScreenEnabled(bool value) {
    // The test isn't redundant: without a store setChangedBoolean would post for true, and here
    // nothing should be announced when nothing can be stored.
    if (defaults_)
        setChangedBoolean(Key::lockScreenEnabled, value, Posts::lockScreenConfigurationChanged);
}

bool SharedDefaults::lockScreenRemovalRequested() const {
    return defaults_ && defaults_->boolean(Key::lockScreenRemovalRequested).value_or(false);
}

void SharedDefaults::setLockScreenRemovalRequested(bool value) {
    // As in setLockScreenEnabled, the test keeps a call without a store silent. Only the flag
    // changes here; a stored target install ID stays, whereas requestLockScreenRemoval sets or
    // clears both together.
    if (defaults_)
        setChangedBoolean(Key::lockScreenRemovalRequested, value, Posts::lockScreenConfigurationChanged);
}

bool SharedDefaults::dockEnabled() const {
    return defaults_ && defaults_->boolean(Key::dockEnabled).value_or(false);
}

void SharedDefaults::setDockEnabled(bool value) {
    setOrRemove(Key::dockEnabled, value);
    // Unlike the setters built on setChangedBoolean, this posts on every call, including one that
    // stores the same value again.
    post_(Posts::dockEnabledChanged);
}

std::optional<double> SharedDefaults::motionArtworkDisabledUntil() const {
    return defaults_ ? defaults_->number(Key::motionArtworkDisabledUntil) : std::nullopt;
}

void SharedDefaults::setMotionArtworkDisabledUntil(std::optional<double> seconds) {
    // Nullopt removes the key, so the getter returns nullopt again rather than a zero time.
    setOrRemove(Key::motionArtworkDisabledUntil,
                seconds ? std::optional<PropertyList>(*seconds) : std::nullopt);
}

std::optional<Bytes> SharedDefaults::statusItemSettingsData() const {
    return defaults_ ? defaults_->data(Key::statusItemSettings) : std::nullopt;
}

void SharedDefaults::setStatusItemSettingsData(const std::optional<Bytes>& data) {
    // The bytes are stored as given, without being decoded, so a malformed value shows up only
    // where a reader decodes it. The post follows the write and is sent even when the bytes are
    // the same as before.
    setOrRemove(Key::statusItemSettings, data ? std::optional<PropertyList>(*data) : std::nullopt);
    post_(Posts::statusItemSettingsChanged);
}

std::optional<Bytes> SharedDefaults::mainStatusItemSettingsData() const {
    return defaults_ ? defaults_->data(Key::mainStatusItemSettings) : std::nullopt;
}

void SharedDefaults::setMainStatusItemSettingsData(const std::optional<Bytes>& data) {
    setOrRemove(Key::mainStatusItemSettings, data ? std::optional<PropertyList>(*data) : std::nullopt);
    post_(Posts::mainStatusItemSettingsChanged);
}

std::optional<Date> SharedDefaults::widgetUpdatesLastCheckedAt() const {
    return defaults_ ? defaults_->date(Key::widgetUpdatesLastCheckedAt) : std::nullopt;
}

void SharedDefaults::setWidgetUpdatesLastCheckedAt(std::optional<Date> date) {
    setOrRemove(Key::widgetUpdatesLastCheckedAt, date ? std::optional<PropertyList>(*date) : std::nullopt);
}

std::optional<Date> SharedDefaults::widgetUpdatesLastAnnouncedAt() const {
    return defaults_ ? defaults_->date(Key::widgetUpdatesLastAnnouncedAt) : std::nullopt;
}

void SharedDefaults::setWidgetUpdatesLastAnnouncedAt(std::optional<Date> date) {
    setOrRemove(Key::widgetUpdatesLastAnnouncedAt, date ? std::optional<PropertyList>(*date) : std::nullopt);
}

std::optional<std::string> SharedDefaults::widgetUpdatesFeedAudience() const {
    return defaults_ ? defaults_->string(Key::widgetUpdatesFeedAudience) : std::nullopt;
}

void SharedDefaults::setWidgetUpdatesFeedAudience(const std::optional<std::string>& audience) {
    setOrRemove(Key::widgetUpdatesFeedAudience,
                audience ? std::optional<PropertyList>(*audience) : std::nullopt);
}

std::optional<Bytes> SharedDefaults::widgetUpdatesLastDecisionsData() const {
    return defaults_ ? defaults_->data(Key::widgetUpdatesLastDecisions) : std::nullopt;
}

void SharedDefaults::setWidgetUpdatesLastDecisionsData(const std::optional<Bytes>& data) {
    setOrRemove(Key::widgetUpdatesLastDecisions, data ? std::optional<PropertyList>(*data) : std::nullopt);
}

std::map<std::string, std::string> SharedDefaults::widgetUpdatesAnnouncedVersions() const {
    const auto dictionary = storedDictionary(Key::widgetUpdatesAnnouncedVersions);
    // With three stored entries of which one is a number, textEntries returns two. Two differs
    // from three, so the result is an empty map.
    std::map<std::string, std::string> versions = textEntries(dictionary);
    // Unlike the other tables of text, one value of another kind spoils the whole table.
    return dictionary && versions.size() == dictionary->size() ? versions
                                                               : std::map<std::string, std::string>();
}

void SharedDefaults::setWidgetUpdatesAnnouncedVersions(const std::map<std::string, std::string>& versions) {
    // An empty map removes the key instead of storing an empty dictionary. The getter returns an
    // empty map in both cases.
    setOrRemove(Key::widgetUpdatesAnnouncedVersions,
                versions.empty() ? std::nullopt : std::optional<PropertyList>(dictionaryOf(versions)));
}

std::optional<LockScreenAddOnSighting> SharedDefaults::lockScreenAddOnLastSeen() const {
    // No store, no data and data that fails to decode all read as never seen.
    const auto data = defaults_ ? defaults_->data(Key::lockScreenAddOnLastSeen) : std::nullopt;
    return data ? XPCCodableHelpers::decode<LockScreenAddOnSighting>(*data) : std::nullopt;
}

void SharedDefaults::setLockScreenAddOnLastSeen(const std::optional<LockScreenAddOnSighting>& sighting) {
    // If encoding fails, encoded is empty and the key is removed, just as for a nullopt sighting.
    // An older sighting therefore doesn't outlive a failed attempt to replace it.
    const auto encoded = sighting ? XPCCodableHelpers::encode(*sighting) : std::nullopt;
    setOrRemove(Key::lockScreenAddOnLastSeen, encoded ? std::optional<PropertyList>(*encoded) : std::nullopt);
}

// Active widgets.

std::vector<std::string> SharedDefaults::activeWidgetIds() const {
    return allTexts(storedArray(Key::activeWidgetIds));
}

// Replaces the whole list as given, without dropping duplicates. It isn't compared with the stored
// list, so the notification goes out even when nothing differs.
void SharedDefaults::setActiveWidgetIds(const std::vector<std::string>& identifiers) {
    if (defaults_) {
        defaults_->set(Key::activeWidgetIds, arrayOf(identifiers));
        defaults_->synchronize();
    }
    post_(Posts::activeWidgetsChanged);
}

// Adds the identifier at the end of the list unless it is already there, in which case its
// position is kept. Reading and appending happen in one change, so two activations at the same
// time both survive.
void SharedDefaults::activateWidget(const std::string& identifier) {
    if (defaults_) {
        defaults_->change([&](Dictionary& content) {
            std::vector<std::string> list =
                allTexts(storedValue<PropertyList::Array>(content, Key::activeWidgetIds));
            // This return ends only the callback: the synchronize and the post below still run for
            // a widget that was already active.
            if (std::ranges::find(list, identifier) != list.end())
                return;
            list.push_back(identifier);
            content.insert_or_assign(std::string(Key::activeWidgetIds), arrayOf(list));
        });
        defaults_->synchronize();
    }
    post_(Posts::activeWidgetsChanged);
}

void SharedDefaults::deactivateWidget(const std::string& identifier) {
    if (defaults_) {
        defaults_->change([&](Dictionary& content) {
            std::vector<std::string> list =
                allTexts(storedValue<PropertyList::Array>(content, Key::activeWidgetIds));
            // Removes every copy of the identifier, which matters because setActiveWidgetIds may
            // have stored duplicates. Removing the last widget leaves an empty array, not a
            // missing key.
            std::erase(list, identifier);
            content.insert_or_assign(std::string(Key::activeWidgetIds), arrayOf(list));
        });
        defaults_->synchronize();
    }
    post_(Posts::activeWidgetsChanged);
}

bool SharedDefaults::isWidgetActive(const std::string& identifier) const {
    const auto list = activeWidgetIds();
    return std::ranges::find(list, identifier) != list.end();
}

// Removal of the lock-screen add-on.

std::optional<std::string> SharedDefaults::lockScreenRemovalTargetInstallID() const {
    return defaults_ ? defaults_->string(Key::lockScreenRemovalTargetInstallID) : std::nullopt;
}

void SharedDefaults::requestLockScreenRemoval(const std::optional<std::string>& targetInstallID) {
    if (!defaults_)
        return;
    // The target and the flag change together, so a reader can't find the new request paired with
    // the target of an earlier one.
    defaults_->change([&](Dictionary& content) {
        // Without a target, one left from an earlier request has to be erased, or this request
        // would appear to be aimed at it.
        if (targetInstallID)
            content.insert_or_assign(std::string(Key::lockScreenRemovalTargetInstallID), *targetInstallID);
        else if (const auto found = content.find(Key::lockScreenRemovalTargetInstallID);
                 found != content.end())
            content.erase(found);
        content.insert_or_assign(std::string(Key::lockScreenRemovalRequested), true);
    });
    defaults_->synchronize();
    // Posted even when a removal was already requested, so a repeated request or a changed target
    // is announced. setLockScreenRemovalRequested(true) would stay silent in that case.
    post_(Posts::lockScreenConfigurationChanged);
}

// Removes the flag and the target in one change and posts nothing, so listeners aren't told that
// the request is gone. The flag then reads as false because the key is absent.
void SharedDefaults::clearLockScreenRemovalSilently() {
    if (!defaults_)
        return;
    defaults_->change([](Dictionary& content) {
        for (const std::string_view key :
             {Key::lockScreenRemovalRequested, Key::lockScreenRemovalTargetInstallID})
            if (const auto found = content.find(key); found != content.end())
                content.erase(found);
    });
    defaults_->synchronize();
}

// Widget trust and updates.

std::map<std::string, std::string> SharedDefaults::widgetAuthorKeys() const {
    return textEntries(storedDictionary(Key::widgetAuthorKeys));
}

std::optional<std::string> SharedDefaults::widgetAuthorKey(const std::string& widget) const {
    const auto keys = widgetAuthorKeys();
    const auto found = keys.find(widget);
    return found == keys.end() ? std::nullopt : std::optional(found->second);
}

void SharedDefaults::setWidgetAuthorKey(const std::optional<std::string>& key, const std::string& widget) {
    // Nullopt erases the widget's key, but an empty string is ignored and leaves the stored key
    // untouched. This differs from setWidgetUnderConstruction, where an empty string clears the
    // value.
    if (!key || !key->empty())
        setTextEntry(Key::widgetAuthorKeys, key, widget);
}

std::vector<std::string> SharedDefaults::widgetSignedIds() const {
    // Uses the lenient reading, so one element of another kind doesn't make every widget read as
    // never signed.
    return textElements(storedArray(Key::widgetSignedIds));
}

bool SharedDefaults::widgetWasSigned(const std::string& widget) const {
    const auto list = widgetSignedIds();
    return std::ranges::find(list, widget) != list.end();
}

// Only ever adds: a widget already listed causes no write. When one is added, the array is rebuilt
// from its text elements, so elements of another kind disappear at that point.
void SharedDefaults::setWidgetWasSigned(const std::string& widget) {
    if (!defaults_)
        return;
    defaults_->change([&](Dictionary& content) {
        std::vector<std::string> identifiers =
            textElements(storedValue<PropertyList::Array>(content, Key::widgetSignedIds));
        if (std::ranges::find(identifiers, widget) != identifiers.end())
            return;
        identifiers.push_back(widget);
        content.insert_or_assign(std::string(Key::widgetSignedIds), arrayOf(identifiers));
    });
}

std::map<std::string, std::string> SharedDefaults::widgetSkippedVersions() const {
    return textEntries(storedDictionary(Key::widgetSkippedVersions));
}

std::optional<std::string> SharedDefaults::widgetSkippedVersion(const std::string& widget) const {
    const auto versions = widgetSkippedVersions();
    const auto found = versions.find(widget);
    return found == versions.end() ? std::nullopt : std::optional(found->second);
}

void SharedDefaults::setWidgetSkippedVersion(const std::optional<std::string>& version,
                                             const std::string& widget) {
    // Only one version is kept per widget, so skipping a later one replaces the earlier. Nullopt
    // forgets it.
    setTextEntry(Key::widgetSkippedVersions, version, widget);
}

// Per widget: legacy positions.

std::optional<Point> SharedDefaults::widgetPosition(const std::string& widget,
                                                    const std::string& displayId) const {
    // Both levels of the table are covered by this call: an unknown widget gives an empty map, in
    // which the display isn't found either.
    const auto positions = legacyWidgetPositions(widget);
    const auto found = positions.find(displayId);
    return found == positions.end() ? std::nullopt : std::optional(found->second);
}

void SharedDefaults::setWidgetPosition(std::optional<Point> position, const std::string& widget,
                                       const std::string& displayId) {
    editJson<Positions>(Key::widgetPositions, [&](std::optional<Positions>& stored) {
        // emplace puts the new table into the optional itself, which is what editJson encodes
        // afterwards. A table held only in a local variable would never be written.
        Positions& positions = stored ? *stored : stored.emplace();
        if (position) {
            // The table is nested by widget and then by display. Setting {10, 20} for widget "w"
            // on display "d" gives "w": {"d": {"x": 10, "y": 20}}, creating either level if needed
            // and leaving other displays alone.
            positions[widget][displayId] = {position->x, position->y};
        } else if (const auto found = positions.find(widget); found != positions.end()) {
            found->second.erase(displayId);
            // A widget with no displays left is removed too, so the table doesn't gather empty
            // entries.
            if (found->second.empty())
                positions.erase(found);
        }
        return true;
    });
}

std::map<std::string, Point> SharedDefaults::legacyWidgetPositions(const std::string& widget) const {
    std::map<std::string, Point> points;
    if (const auto positions = readJson<Positions>(Key::widgetPositions))
        if (const auto found = positions->find(widget); found != positions->end())
            for (const auto& [display, point] : found->second)
                points.emplace(display, Point{point.x, point.y});
    return points;
}

// Per widget: placements per display setup.

WidgetPlacementTable SharedDefaults::widgetSetupPlacements(const std::string& widget) const {
    const auto placements = readJson<Placements>(Key::widgetSetupPlacements);
    // Nothing stored and a widget without an entry both give an empty table, so callers can search
    // the result without a further check.
    if (!placements)
        return {};
    const auto found = placements->find(widget);
    return found == placements->end() ? WidgetPlacementTable() : found->second;
}

// Works out the widget's new table from its old one and writes only if they differ. How the
// placement is merged in is decided by WidgetDisplaySetupPlacement::record under the given mode.
void SharedDefaults::recordWidgetPlacement(const WidgetSetupPlacement& placement, const std::string& widget,
                                           const DisplaySetupKey& setup, WidgetPlacementRecordMode mode) {
    editJson<Placements>(Key::widgetSetupPlacements, [&](std::optional<Placements>& stored) {
        Placements& placements = stored ? *stored : stored.emplace();
        // The old table is copied because it is needed again for the comparison below. The
        // contains test keeps the subscript from adding an empty entry for a widget that has none.
        const WidgetPlacementTable old =
            placements.contains(widget) ? placements[widget] : WidgetPlacementTable();
        WidgetPlacementTable table = WidgetDisplaySetupPlacement::record(placement, setup, old, mode);
        // Returning false also discards a table emplaced above, so recording something that
        // changes nothing doesn't create the key.
        if (table == old)
            return false;
        placements[widget] = std::move(table);
        return true;
    });
}

void SharedDefaults::markWidgetPlacementUsed(const std::string& widget, const DisplaySetupKey& setup,
                                             Date at) {
    editJson<Placements>(Key::widgetSetupPlacements, [&](std::optional<Placements>& stored) {
        // Only a widget that already has placements is touched. Without this test the subscript
        // below would add an entry for an unknown widget.
        if (!stored || !stored->contains(widget))
            return false;
        auto& table = (*stored)[widget];
        // The old table is moved into markUsed and the returned one assigned back, which avoids a
        // copy. The write follows in every case, with no comparison as in recordWidgetPlacement.
        table = WidgetDisplaySetupPlacement::markUsed(setup, at, std::move(table));
        return true;
    });
}

void SharedDefaults::updateExistingWidgetPlacement(const std::string& widget, const DisplaySetupKey& setup,
                                                   const std::function<void(WidgetSetupPlacement&)>& change) {
    // The change is made outside the write, which holds the domain's lock: it may read or write these
    // defaults itself.
    const WidgetPlacementTable table = widgetSetupPlacements(widget);
    // table is a local copy, so entry stays valid while the callback runs, even if the callback
    // alters the stored placements.
    const auto entry = table.find(setup);
    if (entry == table.end())
        return;
    WidgetSetupPlacement changed = entry->second;
    change(changed);
    // An unchanged placement needs no write. One whose x or y is infinite or not a number is
    // dropped, since JSON has no way to express such values, and the stored placement stays as it
    // was.
    if (changed == entry->second || !std::isfinite(changed.x) || !std::isfinite(changed.y))
        return;
    editJson<Placements>(Key::widgetSetupPlacements, [&](std::optional<Placements>& stored) {
        // An entry removed meanwhile stays removed.
        if (!stored)
            return false;
        const auto current = stored->find(widget);
        if (current == stored->end())
            return false;
        const auto placement = current->second.find(setup);
        // The stored entry is looked up again because the earlier one came from a copy taken
        // before the callback. The write is also skipped if the store already holds the same
        // placement by now.
        if (placement == current->second.end() || placement->second == changed)
            return false;
        placement->second = changed;
        return true;
    });
}

void SharedDefaults::removeWidgetSetupPlacements(const std::string& widget) {
    editJson<Placements>(Key::widgetSetupPlacements, [&](std::optional<Placements>& stored) {
        // erase returns the number of entries removed, so the table is written back only if the
        // widget had one. The first operand guards the case where nothing is stored.
        return stored && stored->erase(widget) > 0;
    });
}

// Per widget: sizes.

std::optional<Size> SharedDefaults::widgetSize(const std::string& widget,
                                               const std::string& manifestVersion) const {
    const auto sizes = readJson<Sizes>(Key::widgetSizes);
    if (!sizes)
        return std::nullopt;
    const auto found = sizes->find(widget);
    // A size counts only for the exact version it was saved with: one stored for "1.2" gives
    // nullopt when asked for "1.3". The stale entry stays until it is replaced or cleared.
    if (found == sizes->end() || found->second.manifestVersion != manifestVersion)
        return std::nullopt;
    return Size{found->second.width, found->second.height};
}

void SharedDefaults::setWidgetSize(std::optional<Size> size, const std::string& widget,
                                   const std::string& manifestVersion) {
    editJson<Sizes>(Key::widgetSizes, [&](std::optional<Sizes>& stored) {
        Sizes& sizes = stored ? *stored : stored.emplace();
        // Each widget has one size, so saving it for a new version overwrites that of the old.
        // When size is nullopt the entry is erased whatever version it carries, and
        // manifestVersion plays no part.
        if (size)
            sizes[widget] = {size->width, size->height, manifestVersion};
        else
            sizes.erase(widget);
        return true;
    });
}

void SharedDefaults::clearWidgetSize(const std::string& widget) {
    editJson<Sizes>(Key::widgetSizes, [&](std::optional<Sizes>& stored) {
        // With nothing stored this leaves the key absent, whereas setWidgetSize with nullopt would
        // write an empty table.
        if (!stored)
            return false;
        stored->erase(widget);
        return true;
    });
}

// Per widget: levels, visibility and card options.

WidgetWindowLevel SharedDefaults::widgetWindowLevel(const std::string& widget) const {
    const auto levels = readJson<Levels>(Key::widgetWindowLevels);
    // The default iterator is only a placeholder for the case without a table. The next line tests
    // levels first, so the placeholder is never compared or followed.
    const auto found = levels ? levels->find(widget) : Levels::const_iterator();
    if (!levels || found == levels->end())
        return WidgetWindowLevel::desktop;
    // Stored 1 gives normal and 2 gives floating. Any other number, like a widget without an
    // entry, gives desktop, whereas the overload without a widget falls back to normal.
    if (found->second == 1)
        return WidgetWindowLevel::normal;
    if (found->second == 2)
        return WidgetWindowLevel::floating;
    return WidgetWindowLevel::desktop;
}

void SharedDefaults::setWidgetWindowLevel(WidgetWindowLevel level, const std::string& widget) {
    // Returning here also skips the notification, unlike the overload without a widget, which
    // posts even without a store.
    if (!defaults_)
        return;
    editJson<Levels>(Key::widgetWindowLevels, [&](std::optional<Levels>& stored) {
        (stored ? *stored : stored.emplace())[widget] = rawValue(level);
        return true;
    });
    post_(Posts::widgetWindowLevelChanged);
}

std::map<std::string, WidgetVisibilityPreference> SharedDefaults::widgetVisibilityOverrides() const {
    std::map<std::string, WidgetVisibilityPreference> overrides;
    if (const auto stored = readJson<Visibility>(Key::widgetVisibilityOverrides))
        for (const auto& [widget, text] : *stored)
            if (const auto preference = fromRawValue<WidgetVisibilityPreference>(text))
                overrides.emplace(widget, *preference);
    return overrides;
}

std::optional<WidgetVisibilityPreference>
SharedDefaults::widgetVisibilityOverride(const std::string& widget) const {
    const auto overrides = widgetVisibilityOverrides();
    const auto found = overrides.find(widget);
    return found == overrides.end() ? std::nullopt : std::optional(found->second);
}

void SharedDefaults::setWidgetVisibilityOverride(std::optional<WidgetVisibilityPreference> preference,
                                                 const std::string& widget) {
    if (!defaults_)
        return;
    editJson<Visibility>(Key::widgetVisibilityOverrides, [&](std::optional<Visibility>& stored) {
        Visibility& overrides = stored ? *stored : stored.emplace();
        // The preference is saved as its raw text, which the getter turns back with fromRawValue.
        // Changing a raw value would make overrides already stored under the old text unreadable.
        if (preference)
            overrides[widget] = rawValue(*preference);
        else
            overrides.erase(widget);
        return true;
    });
    defaults_->synchronize();
    post_(Posts::widgetVisibilityChanged);
}

std::set<std::string> SharedDefaults::idSet(std::string_view key) const {
    // Decoded as a plain list and then gathered into a set, so a duplicate in the stored array
    // does no harm.
    const auto stored = readJson<IdList>(key);
    return stored ? std::set<std::string>(stored->begin(), stored->end()) : std::set<std::string>();
}

// Membership in the stored set is the setting: a widget that is listed has it on, and one that
// isn't has it off. The set is written and the notification posted even when the membership was
// already right.
void SharedDefaults::setInIdSet(std::string_view key, bool on, const std::string& widget,
                                std::string_view notification) {
    if (!defaults_)
        return;
    // Written from a set, so that the array comes out in ascending order.
    editJson<std::set<std::string>>(key, [&](std::optional<std::set<std::string>>& stored) {
        std::set<std::string>& identifiers = stored ? *stored : stored.emplace();
        if (on)
            identifiers.insert(widget);
        else
            identifiers.erase(widget);
        return true;
    });
    defaults_->synchronize();
    post_(notification);
}

std::set<std::string> SharedDefaults::motionArtworkTurnedOffWidgetIds() const {
    return idSet(Key::widgetMotionArtworkTurnedOff);
}

bool SharedDefaults::isMotionArtworkTurnedOff(const std::string& widget) const {
    return motionArtworkTurnedOffWidgetIds().contains(widget);
}

void SharedDefaults::setMotionArtworkTurnedOff(bool on, const std::string& widget) {
    // The flag follows the turned-off state, not the artwork: true adds the widget to the set, and
    // isMotionArtworkTurnedOff then returns true.
    setInIdSet(Key::widgetMotionArtworkTurnedOff, on, widget, Posts::widgetMotionArtworkChanged);
}

std::set<std::string> SharedDefaults::cardShadowOnWidgetIds() const {
    return idSet(Key::widgetCardShadowOn);
}

bool SharedDefaults::isCardShadowOn(const std::string& widget) const {
    return cardShadowOnWidgetIds().contains(widget);
}

void SharedDefaults::setCardShadowOn(bool on, const std::string& widget) {
    setInIdSet(Key::widgetCardShadowOn, on, widget, Posts::widgetCardShadowChanged);
}

std::set<std::string> SharedDefaults::reducedCornersOnWidgetIds() const {
    return idSet(Key::widgetReducedCornersOn);
}

bool SharedDefaults::isReducedCornersOn(const std::string& widget) const {
    return reducedCornersOnWidgetIds().contains(widget);
}

void SharedDefaults::setReducedCornersOn(bool on, const std::string& widget) {
    setInIdSet(Key::widgetReducedCornersOn, on, widget, Posts::widgetReducedCornersChanged);
}

// Forgets the widget's window and card settings in every table that holds them. Whether it is
// active, its author key, its signed mark and its skipped version are kept. Each table is edited
// in a change of its own, so a reader may briefly see some cleared and others not.
void SharedDefaults::resetWidgetWindowState(const std::string& widget) {
    if (!defaults_)
        return;
    // The table type appears only in the callback and can't be deduced from the key, so the calls
    // below name it through operator(). A table that is absent or doesn't decode is left as it is,
    // not replaced by an empty one.
    const auto forget = [&]<class Table>(std::string_view key) {
        editJson<Table>(key, [&](std::optional<Table>& stored) {
            if (!stored)
                return false;
            stored->erase(widget);
            return true;
        });
    };
    forget.operator()<Positions>(Key::widgetPositions);
    removeWidgetSetupPlacements(widget);
    forget.operator()<Sizes>(Key::widgetSizes);
    forget.operator()<Levels>(Key::widgetWindowLevels);
    forget.operator()<Visibility>(Key::widgetVisibilityOverrides);
    for (const std::string_view key :
         {Key::widgetMotionArtworkTurnedOff, Key::widgetCardShadowOn, Key::widgetReducedCornersOn})
        editJson<IdList>(key, [&](std::optional<IdList>& stored) {
            if (!stored)
                return false;
            // Erasing from the list rather than from a set keeps the stored order of the other
            // widgets and removes every copy of this one.
            std::erase(*stored, widget);
            return true;
        });
    // One synchronize after all the edits covers every table, and the notifications wait for it,
    // so no listener is called while the reset is half done. All of them are posted whether or not
    // the widget had anything stored.
    defaults_->synchronize();
    for (const std::string_view name :
         {Posts::widgetWindowLevelChanged, Posts::widgetVisibilityChanged, Posts::widgetMotionArtworkChanged,
          Posts::widgetCardShadowChanged, Posts::widgetReducedCornersChanged})
        post_(name);
}

} // namespace lyrewave
