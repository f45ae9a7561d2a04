/*
 * Matches installed widgets with feed entries by identifier and derives one status for each. Both
 * entry lists are first indexed, then every summary is looked up among the readable entries and,
 * failing that, among the incompatible ones. Each match passes the version test, then the app's
 * minimum, and for readable entries the permission comparison and the pinned key.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdatePlanner.h"

#include "LyrewaveKit/Widget/Package/WidgetAppCompatibility.h"
#include "LyrewaveKit/Widget/Package/WidgetVersion.h"

#include <algorithm>
#include <map>

namespace lyrewave::WidgetUpdatePlanner {

namespace {

namespace Case = WidgetUpdateStatusCase;

/// The first of each identifier, as the feed lists them.
template <class Entry>
std::map<std::string_view, const Entry*> firstByID(const std::vector<Entry>& entries) {
    // The keys view the entries' own `id` texts and the values point into the vector, so the index
    // is valid only while that vector stays unchanged. `try_emplace` leaves an existing key alone:
    // of "w" 2.0.0 followed by "w" 3.0.0, the 2.0.0 entry stays.
    std::map<std::string_view, const Entry*> index;
    for (const Entry& entry : entries)
        index.try_emplace(entry.id, &entry);
    return index;
}

/// Whether `installed` is older than `offered`, both strictly versions.
bool isOffered(std::string_view installed, std::string_view offered) {
    const auto from = WidgetVersion::parse(installed);
    const auto to = WidgetVersion::parse(offered);
    // False covers equal versions, older offers and unreadable texts alike.
    return from && to && *from < *to;
}

WidgetUpdateStatus decide(const InstalledWidgetSummary& summary, const WidgetUpdateFeedEntry& entry,
                          std::string_view appVersion, const PinnedKey& pinnedKey) {
    if (!isOffered(summary.version, entry.version))
        return Case::UpToDate{};
    if (auto unmet = WidgetAppCompatibility::unmetMinimum(entry.minLyrewaveVersion, appVersion))
        return Case::Blocked{std::move(*unmet)};

    WidgetUpdateInfo info{.id = summary.id,
                          .slug = entry.slug,
                          .fromVersion = summary.version,
                          .toVersion = entry.version,
                          .addedPermissions = {},
                          .releaseNotes = entry.releaseNotes};
    // Only additions count: with a and b held and b and c offered, the result is c, and the loss
    // of a is not reported.
    std::ranges::copy_if(
        entry.permissions, std::back_inserter(info.addedPermissions), [&](WidgetPermission permission) {
            return std::ranges::find(summary.permissions, permission) == summary.permissions.end();
        });
    // Without a pinned key no rotation can be seen, so the release counts as a plain update. The
    // keys are compared as texts, not as decoded bytes. A rotation takes precedence over added
    // permissions, which remain in `info`.
    const auto pinned = pinnedKey(summary.id);
    if (pinned && *pinned != entry.authorPublicKey)
        return Case::KeyRotation{std::move(info)};
    return Case::UpdateAvailable{std::move(info)};
}

// An incompatible entry can only block or count as not listed, even when its version equals the
// installed one.
WidgetUpdateStatus decide(const InstalledWidgetSummary& summary, const WidgetIncompatibleFeedEntry& entry,
                          std::string_view appVersion) {
    if (!isOffered(summary.version, entry.version))
        return Case::NotListed{};
    if (auto unmet = WidgetAppCompatibility::unmetMinimum(entry.minLyrewaveVersion, appVersion))
        return Case::Blocked{std::move(*unmet)};
    return Case::NotListed{};
}

} // namespace

std::vector<WidgetUpdateDecision> plan(const std::vector<InstalledWidgetSummary>& installed,
                                       const std::vector<WidgetUpdateFeedEntry>& entries,
                                       const std::vector<WidgetIncompatibleFeedEntry>& incompatible,
                                       std::string_view appVersion, const PinnedKey& pinnedKey) {
    const auto entryByID = firstByID(entries);
    const auto incompatibleByID = firstByID(incompatible);
    std::vector<WidgetUpdateDecision> decisions;
    decisions.reserve(installed.size());
    for (const InstalledWidgetSummary& summary : installed) {
        WidgetUpdateStatus status = Case::NotListed{};
        // A readable entry hides an incompatible one of the same widget, even a newer one:
        // installed 1.5.0, readable 1.5.0 and incompatible 2.0.0 give `upToDate`.
        if (const auto entry = entryByID.find(summary.id); entry != entryByID.end())
            status = decide(summary, *entry->second, appVersion, pinnedKey);
        else if (const auto other = incompatibleByID.find(summary.id); other != incompatibleByID.end())
            status = decide(summary, *other->second, appVersion);
        decisions.push_back({summary.id, std::move(status)});
    }
    return decisions;
}

std::vector<WidgetUpdateDecision> plan(const std::vector<InstalledWidgetSummary>& installed,
                                       const WidgetUpdateFeed& feed, std::string_view appVersion,
                                       const PinnedKey& pinnedKey) {
    return plan(installed, feed.widgets, feed.incompatibleEntries, appVersion, pinnedKey);
}

} // namespace lyrewave::WidgetUpdatePlanner
