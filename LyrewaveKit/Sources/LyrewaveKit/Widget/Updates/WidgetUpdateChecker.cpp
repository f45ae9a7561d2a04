/*
 * Runs the update checks and holds their published results. The constructor restores the cache;
 * `check` decides whether a fetch is due and hands the work to `fetchAndPlan`, which publishes
 * first and then saves. The daily loop goes through the same `check`, while `reconcile` trims the
 * results after an install without fetching. `isChecking_` admits one check at a time, so each way
 * out of a check has to lower it, through `endCheck` or the cancellation callback.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateChecker.h"

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Library/WidgetManager.h"
#include "LyrewaveKit/Widget/Package/WidgetVersion.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdatePlanner.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Log/Logger.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>

namespace lyrewave {

namespace {

constexpr Logger logger("Lyrewave", "WidgetUpdates");

// Keeps the entries whose widget has a decision of any kind, not only an offer.
WidgetUpdateChecker::Entries restrictedTo(const WidgetUpdateChecker::Entries& entries,
                                          const WidgetUpdateChecker::Decisions& decisions) {
    std::set<std::string_view> ids;
    for (const WidgetUpdateDecision& decision : decisions)
        ids.insert(decision.id);
    WidgetUpdateChecker::Entries kept;
    for (const auto& [id, entry] : entries)
        if (ids.contains(id))
            kept.emplace(id, entry);
    return kept;
}

void saveToSharedDefaults(const WidgetUpdateCacheSnapshot& snapshot) {
    SharedDefaults::shared().setWidgetUpdatesLastDecisionsData(encodeCachedSnapshot(snapshot));
}

std::optional<WidgetUpdateCacheSnapshot> loadFromSharedDefaults() {
    return decodeCachedSnapshot(SharedDefaults::shared().widgetUpdatesLastDecisionsData());
}

} // namespace

// Members are initialized in the order of their declaration. `feedAudience_` must stay declared
// before `appVersion_`, which moves away the string that the audience is worked out from.
WidgetUpdateChecker::WidgetUpdateChecker(Environment environment)
    : feedClient_(environment.feedClient ? std::move(*environment.feedClient)
                                         : dependency<WidgetUpdateFeedClientKey>()),
      feedBase_(std::move(environment.feedBase)),
      feedAudience_(WidgetUpdateFeedClient::feedAudience(environment.appVersion)),
      trustStore_(environment.trustStore ? std::move(*environment.trustStore)
                                         : dependency<WidgetTrustStoreKey>()),
      installedWidgets_(environment.installedWidgets
                            ? std::move(environment.installedWidgets)
                            : [] { return WidgetManager::shared().installedWidgetSummaries(); }),
      appVersion_(std::move(environment.appVersion)),
      clock_(environment.clock),
      now_(std::move(environment.now)),
      saveLastCheckedAt_(std::move(environment.saveLastCheckedAt)),
      saveCachedDecisions_(environment.saveCachedDecisions ? std::move(environment.saveCachedDecisions)
                                                           : saveToSharedDefaults),
      saveCachedFeedAudience_(std::move(environment.saveCachedFeedAudience)),
      skippedVersions_(std::move(environment.skippedVersions)) {
    // An app update across the 4.1 line reads another feed: what was kept of the old one says nothing.
    if (environment.loadCachedFeedAudience() != feedAudience_) {
        // Also reached when no audience was stored yet and the version reads a feed.
        // `lastCheckedAt_` stays empty, so the first unforced check is not throttled.
        saveLastCheckedAt_(std::nullopt);
        return;
    }
    lastCheckedAt_.set(environment.loadLastCheckedAt());
    const auto load =
        environment.loadCachedDecisions ? environment.loadCachedDecisions : loadFromSharedDefaults;
    if (auto snapshot = load()) {
        // Filtered again, because the skips may have changed since the snapshot was saved.
        decisions_.set(withoutSkipped(std::move(snapshot->decisions), skippedVersions_()));
        entriesByID_.set(std::move(snapshot->entries));
    }
}

// With 1.3.0 skipped, an offer of 1.3.0 goes and one of 1.4.0 stays; a key rotation stays at
// either version. A removed decision is not remembered, so lifting the skip brings it back only
// when a check plans anew.
WidgetUpdateChecker::Decisions
WidgetUpdateChecker::withoutSkipped(Decisions decisions, const std::map<std::string, std::string>& skipped) {
    std::erase_if(decisions, [&](const WidgetUpdateDecision& decision) {
        const auto* update = std::get_if<WidgetUpdateStatusCase::UpdateAvailable>(&decision.status);
        const auto version = skipped.find(decision.id);
        return update && version != skipped.end() && version->second == update->info.toVersion;
    });
    return decisions;
}

Task<WidgetUpdateFeed> WidgetUpdateChecker::fetch() const {
    // A copy in this frame, so that the fetch does not depend on the checker's life.
    const WidgetUpdateFeedClient client = feedClient_;
    co_return co_await client.feed(appVersion_, feedBase_);
}

Task<WidgetUpdateChecker::Decisions> WidgetUpdateChecker::check(bool force) {
    if (!feedAudience_) {
        lastError_.set(WidgetUpdateError(WidgetUpdateError::Kind::network));
        co_return decisions_.get();
    }
    if (const auto last = lastCheckedAt_.get(); !force && last) {
        const Date now = now_();
        // A last check in the future, as after the clock was set back, does not throttle;
        // otherwise checks would wait until the clock caught up. At 86,399 seconds the check is
        // throttled, at 86,400 it runs.
        if (*last <= now && now - *last < checkInterval) {
            decisions_.set(withoutSkipped(decisions_.get(), skippedVersions_()));
            logger.debug("widget update check throttled (last = %{public}s)", describe(*last));
            co_return decisions_.get();
        }
    }
    // Turns away forced calls too. Nothing suspends between this test and raising the flag, so on
    // the main executor two calls cannot both pass.
    if (isChecking_.get())
        co_return decisions_.get();

    isChecking_.set(true);
    // Registered after the flag is raised: a stop callback on an already stopped token runs at
    // once, and raising the flag after that would leave it up.
    checkCancelled_.emplace(co_await CurrentCancellation{}, [this] { isChecking_.set(false); });
    // The run gives no value when the checker ends first, hence the empty list. Nothing after this
    // await may touch a member, since the checker may be gone.
    co_return (co_await steps_.run([this, force] { return fetchAndPlan(force); })).value_or(Decisions());
}

Task<WidgetUpdateChecker::Decisions> WidgetUpdateChecker::fetchAndPlan(bool force) {
    std::optional<WidgetUpdateFeed> feed;
    try {
        feed = co_await fetch();
    } catch (const CancellationError&) {
        // Leaves without `endCheck`: on the caller's cancellation the callback registered in
        // `check` lowers the flag.
        throw;
    } catch (const std::exception& error) {
        const auto* known = dynamic_cast<const WidgetUpdateError*>(&error);
        lastError_.set(known ? *known : WidgetUpdateError(WidgetUpdateError::Kind::network));
        logger.error("widget update check failed: %{public}s", error);
    }
    if (!feed) {
        endCheck();
        co_return decisions_.get();
    }

    lastError_.set(std::nullopt);
    // The audience has a value here, because `check` returns early without one.
    saveCachedFeedAudience_(*feedAudience_);
    std::vector<InstalledWidgetSummary> installed;
    try {
        installed = co_await installedWidgets_();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        // Planning over a list that could not be read would call every widget unlisted.
        lastError_.set(WidgetUpdateError(WidgetUpdateError::Kind::network));
        logger.error("widget update check failed: %{public}s", error);
        endCheck();
        co_return decisions_.get();
    }

    // Read after both awaits, so that a version skipped during the fetch is already left out.
    const auto skipped = skippedVersions_();
    decisions_.set(
        withoutSkipped(WidgetUpdatePlanner::plan(installed, feed->widgets, feed->incompatibleEntries,
                                                 appVersion_, trustStore_.pinnedKey),
                       skipped));
    Entries entries;
    // Of several entries with one identifier the first stays.
    for (const WidgetUpdateFeedEntry& entry : feed->widgets)
        entries.try_emplace(entry.id, entry);
    entriesByID_.set(std::move(entries));
    saveCachedDecisions_({decisions_.get(), restrictedTo(entriesByID_.get(), decisions_.get())});
    // Taken after the work and only on success, so a failed check does not delay the next unforced
    // one.
    const Date checkedAt = now_();
    lastCheckedAt_.set(checkedAt);
    saveLastCheckedAt_(checkedAt);
    logger.notice("widget update check done \u2014 %{public}ld decision(s)", decisions_.get().size());
    // Runs while `isChecking_` is still true: a check started from the callback returns the
    // current decisions without fetching.
    if (!force && onAutomaticCheckCompleted)
        onAutomaticCheckCompleted(decisions_.get());
    endCheck();
    co_return decisions_.get();
}

// The registration goes first, so that a later cancellation of this caller cannot lower the flag
// of the next check.
void WidgetUpdateChecker::endCheck() {
    checkCancelled_.reset();
    isChecking_.set(false);
}

std::optional<TaskHandle<>> WidgetUpdateChecker::periodicChecksTask() const {
    const auto& loop = periodicChecks_.handle();
    if (!loop || loop->isCancelled())
        return std::nullopt;
    return loop;
}

TaskHandle<> WidgetUpdateChecker::startPeriodicChecks() {
    // A second call returns the running task and leaves the generation alone; after a cancellation
    // a new loop starts.
    if (const auto running = periodicChecksTask())
        return *running;
    ++periodicChecksGeneration_;
    periodicChecks_ = spawn(mainExecutor(), [this]() -> Task<> {
        for (;;) {
            // The sleep comes first, so the first check is a day after the start. If a manual
            // check succeeds at hour 10, the loop wakes at hour 24, finds it 14 hours old, only
            // refilters, and tries again at hour 48. A failed fetch does not end the loop, as
            // `check` does not throw for it.
            co_await clock_.sleep(std::chrono::seconds(static_cast<int>(checkInterval)));
            (void)co_await check(false);
        }
    });
    return *periodicChecks_.handle();
}

// Covers the whole feed after a completed check, but only widgets with a decision after a restart
// or a reconcile.
std::optional<WidgetUpdateFeedEntry> WidgetUpdateChecker::entry(const std::string& widget) const {
    const auto found = entriesByID_.get().find(widget);
    if (found == entriesByID_.get().end())
        return std::nullopt;
    return found->second;
}

Task<std::optional<WidgetUpdateFeedEntry>> WidgetUpdateChecker::releaseEntry(std::string slug,
                                                                             std::string version) {
    if (!feedAudience_)
        throw WidgetUpdateError(WidgetUpdateError::Kind::network);
    // No member is used after this await, and the slug and version are the coroutine's own copies.
    const WidgetUpdateFeed feed = co_await fetch();
    for (const WidgetUpdateFeedEntry& entry : feed.widgets)
        if (entry.slug == slug && entry.version == version)
            co_return entry;
    co_return std::nullopt;
}

Task<> WidgetUpdateChecker::reconcileInstalledWidget(std::string widget) {
    (void)co_await steps_.run([this, widget = std::move(widget)] { return reconcile(widget); });
}

// Takes the string by value, so that it lives in this coroutine's frame across the await.
Task<> WidgetUpdateChecker::reconcile(std::string widget) {
    std::vector<InstalledWidgetSummary> installed;
    try {
        installed = co_await installedWidgets_();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        // Without the list nothing is known to have been installed.
        co_return;
    }
    const auto summary = std::ranges::find(installed, widget, &InstalledWidgetSummary::id);
    if (summary == installed.end())
        co_return;
    const auto now = WidgetVersion::parse(summary->version);
    // Read after the await, so that decisions published in the meantime are the ones trimmed.
    Decisions kept = decisions_.get();
    std::erase_if(kept, [&](const WidgetUpdateDecision& decision) {
        const WidgetUpdateInfo* info = decision.status.info();
        if (decision.id != widget || !info)
            return false;
        const auto offered = WidgetVersion::parse(info->toVersion);
        // With 1.4.0 installed, offers of 1.3.0 and 1.4.0 go and 1.5.0 stays. An offer is also
        // dropped when either version cannot be parsed, as the two cannot be compared.
        return !now || !offered || *now >= *offered;
    });
    decisions_.set(std::move(kept));
    // Must follow the new decisions, which determine the entries that remain. Here the published
    // map shrinks as well, so it can be saved as it is.
    entriesByID_.set(restrictedTo(entriesByID_.get(), decisions_.get()));
    saveCachedDecisions_({decisions_.get(), entriesByID_.get()});
}

} // namespace lyrewave
