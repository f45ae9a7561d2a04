#pragma once

#include "LyrewaveKit/Widget/Library/InstalledWidgetSummary.h"
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateCacheSnapshot.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateDecision.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateError.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateFeedClient.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/Observable.h"
#include "Platform/Async/ScopedSteps.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/Date.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace lyrewave {

/// Keeps the update decisions of the installed widgets: fetches the signed feed of the app's line at most
/// once a day, plans a decision per widget, hides the versions the user skipped, publishes the result and
/// keeps it across launches. Installs nothing. Confined to the main executor.
///
/// The tasks of `check`, `releaseEntry` and `reconcileInstalledWidget` may outlive the checker: its end ends
/// their waits, and they give nothing.
class WidgetUpdateChecker {
public:
    using Decisions = std::vector<WidgetUpdateDecision>;
    using Entries = std::map<std::string, WidgetUpdateFeedEntry>;

    /// No check within this long of the last successful one, unless forced; also the daily loop's step.
    static constexpr double checkInterval = 86400;

    /// What the checker works with. Time and storage come from outside, so that both can be driven.
    struct Environment {
        std::string appVersion;
        /// Empty: the registry's `widgetUpdateFeedClient`.
        std::optional<WidgetUpdateFeedClient> feedClient;
        /// The maker's site, handed to the versioned fetch.
        std::string feedBase;
        /// Empty: the registry's `widgetTrustStore`. Only its pins are read.
        std::optional<WidgetTrustStore> trustStore;
        /// Empty: the shared widget manager's summaries, after a fresh load.
        std::function<Task<std::vector<InstalledWidgetSummary>>()> installedWidgets;
        /// Times the daily loop; outlives the checker.
        Clock& clock;
        std::function<Date()> now;
        /// Each load is called at most once, while the checker is made.
        std::function<std::optional<Date>()> loadLastCheckedAt;
        /// Called with nothing once while the checker is made when the stored time belongs to another feed.
        std::function<void(std::optional<Date>)> saveLastCheckedAt;
        /// Empty: "widgetUpdatesLastDecisions" of the shared defaults, in the cache's JSON form.
        std::function<std::optional<WidgetUpdateCacheSnapshot>()> loadCachedDecisions;
        /// Empty: the same key; a snapshot that cannot be written removes it.
        std::function<void(const WidgetUpdateCacheSnapshot&)> saveCachedDecisions;
        std::function<std::optional<std::string>()> loadCachedFeedAudience;
        std::function<void(const std::string&)> saveCachedFeedAudience;
        /// Widget to the version the user chose to skip; asked afresh at every filtering.
        std::function<std::map<std::string, std::string>()> skippedVersions;
    };

    /// Restores the cached decisions, check time and entries when the cache belongs to the feed that
    /// `appVersion` reads; otherwise starts empty and clears the stored check time.
    explicit WidgetUpdateChecker(Environment environment);
    WidgetUpdateChecker(const WidgetUpdateChecker&) = delete;
    WidgetUpdateChecker& operator=(const WidgetUpdateChecker&) = delete;
    /// Ends the daily loop and the checks under way.
    ~WidgetUpdateChecker() = default;

    /// Unforced, within a day of the last success, it only refilters the decisions; while another check is
    /// under way it returns the decisions at once. Otherwise it fetches, plans, publishes and saves.
    /// A failure publishes its error and leaves decisions, entries, cache and check time as they were.
    /// Only an unforced check that fetched tells `onAutomaticCheckCompleted`. Gives the decisions published
    /// when it ends. Throws nothing but `CancellationError`; a check cancelled so is over at once.
    Task<Decisions> check(bool force);

    /// The daily loop: sleeps a day on the clock, then checks unforced, again and again. Gives the running
    /// loop's task while it is not cancelled; cancelling that task ends the loop.
    TaskHandle<> startPeriodicChecks();

    /// The published entry of the widget.
    [[nodiscard]] std::optional<WidgetUpdateFeedEntry> entry(const std::string& widget) const;

    /// Fetches the feed and gives its first entry of exactly that slug and version, publishing nothing.
    /// Throws `WidgetUpdateError`, or what the feed client throws.
    Task<std::optional<WidgetUpdateFeedEntry>> releaseEntry(std::string slug, std::string version);

    /// After the widget was installed or updated: drops its offers that are no longer newer than what is
    /// installed, and saves the result. Runs no skip filter and leaves the check time alone.
    Task<> reconcileInstalledWidget(std::string widget);

    [[nodiscard]] const Observable<Decisions>& decisions() const { return decisions_; }
    [[nodiscard]] const Observable<bool>& isChecking() const { return isChecking_; }
    [[nodiscard]] const Observable<std::optional<WidgetUpdateError>>& lastError() const { return lastError_; }
    [[nodiscard]] const Observable<std::optional<Date>>& lastCheckedAt() const { return lastCheckedAt_; }
    [[nodiscard]] const Observable<Entries>& entriesByID() const { return entriesByID_; }

    /// Which feed the app version reads, fixed at construction; nothing for a version that is none.
    [[nodiscard]] const std::optional<std::string>& feedAudience() const { return feedAudience_; }
    /// How many daily loops were started.
    [[nodiscard]] std::int64_t periodicChecksGeneration() const { return periodicChecksGeneration_; }
    /// The running daily loop: none once its task is cancelled.
    [[nodiscard]] std::optional<TaskHandle<>> periodicChecksTask() const;

    /// Told of the decisions after each unforced check that fetched.
    std::function<void(const Decisions&)> onAutomaticCheckCompleted;

    /// The decisions without the `updateAvailable` offers of exactly the skipped version.
    [[nodiscard]] static Decisions withoutSkipped(Decisions decisions,
                                                  const std::map<std::string, std::string>& skipped);

private:
    using Registration = std::stop_callback<std::function<void()>>;

    /// The steps of a check from its fetch on.
    Task<Decisions> fetchAndPlan(bool force);
    void endCheck();
    Task<> reconcile(std::string widget);
    [[nodiscard]] Task<WidgetUpdateFeed> fetch() const;

    Observable<Decisions> decisions_;
    Observable<bool> isChecking_{false};
    Observable<std::optional<WidgetUpdateError>> lastError_;
    Observable<std::optional<Date>> lastCheckedAt_;
    Observable<Entries> entriesByID_;
    WidgetUpdateFeedClient feedClient_;
    std::string feedBase_;
    std::optional<std::string> feedAudience_;
    WidgetTrustStore trustStore_;
    std::function<Task<std::vector<InstalledWidgetSummary>>()> installedWidgets_;
    std::string appVersion_;
    Clock& clock_;
    std::function<Date()> now_;
    std::function<void(std::optional<Date>)> saveLastCheckedAt_;
    std::function<void(const WidgetUpdateCacheSnapshot&)> saveCachedDecisions_;
    std::function<void(const std::string&)> saveCachedFeedAudience_;
    std::function<std::map<std::string, std::string>()> skippedVersions_;
    std::int64_t periodicChecksGeneration_ = 0;
    /// After what they use, so that they end first.
    ScopedSteps steps_;
    ScopedTask periodicChecks_;
    /// On the cancellation of the check's caller; ends before the tasks, so never on the checker's end.
    std::optional<Registration> checkCancelled_;
};

} // namespace lyrewave
