/*
 * Runs the update checker end to end against a local HTTPS site, with real installs and the shared
 * defaults as its stores. One long test follows a day's wait, the first automatic check, the
 * consent and announcement policies, the install request, a relaunch from the stored snapshot and
 * another with an unreadable one. The steps build on one another: later ones read what earlier
 * ones left in the defaults, so their order matters.
 */
#include "../WidgetUpdateCheckerFixture.h"
#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Library/WidgetManager.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateAnnouncementPolicy.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateApply.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateConsent.h"
#include "Platform/Dependencies/Dependencies.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using enum WidgetPermission;

/// The host as it would be wired: widgets installed through the library of a temporary home, the checker's
/// state in the family's shared defaults, the maker's site, and days passing on the manual clock.
class WidgetUpdateCheckerHostTest : public WidgetUpdateCheckerTest {
protected:
    // Puts the base fixture's trust store, where b is pinned to "keyA=", behind the dependency, as
    // `hostEnvironment` hands the checker no store of its own. The base class is built first, so
    // `trust` is ready here.
    DependencyOverride<WidgetTrustStoreKey> pins{trust};
    SharedDefaults& defaults = SharedDefaults::shared();

    // `permissions` is raw JSON, so names arrive with their quotes and commas. The version in the
    // folder name keeps the sources of a 1.0.0 and a 1.1.0 apart.
    void install(const std::string& id, const std::string& version, const std::string& permissions) {
        const Path folder = scratchFolder() / (id + "-" + version);
        writeFile(folder / "manifest.json",
                  R"({"manifestVersion":1,"id":")" + id + R"(","name":")" + id + R"(","version":")" +
                      version +
                      R"(","entry":"index.html","defaultSize":{"width":320,"height":200},"permissions":[)" +
                      permissions + "]}");
        writeFile(folder / "index.html", "<p>" + version);
        await(WidgetManager::shared().install(folder));
    }

    // The fields left empty fall back to the app's own sources: the test sees the installed
    // widgets, b's pinned key and the stored snapshot in play without any function for them here.
    WidgetUpdateChecker::Environment hostEnvironment() {
        return {.appVersion = "4.1.0",
                .feedClient = client(),
                .feedBase = "https://maker.test",
                .trustStore = {},
                .installedWidgets = {},
                .clock = clock,
                .now = [this] { return now(); },
                .loadLastCheckedAt = [this] { return defaults.widgetUpdatesLastCheckedAt(); },
                .saveLastCheckedAt =
                    [this](std::optional<Date> date) { defaults.setWidgetUpdatesLastCheckedAt(date); },
                .loadCachedDecisions = {},
                .saveCachedDecisions = {},
                .loadCachedFeedAudience = [this] { return defaults.widgetUpdatesFeedAudience(); },
                .saveCachedFeedAudience =
                    [this](const std::string& audience) { defaults.setWidgetUpdatesFeedAudience(audience); },
                .skippedVersions = [this] { return defaults.widgetSkippedVersions(); }};
    }

    // Decodes the bytes in the defaults rather than asking the checker, so it shows what a
    // relaunch would find.
    [[nodiscard]] std::optional<WidgetUpdateCacheSnapshot> storedSnapshot() const {
        return decodeCachedSnapshot(defaults.widgetUpdatesLastDecisionsData());
    }
};

TEST_F(WidgetUpdateCheckerHostTest, FromTheFirstDailyWaitToAnInstalledUpdate) {
    install("a", "1.0.0", R"("artwork")");
    install("b", "2.0.0", "");
    install("d", "3.0.0", R"("artwork")");
    // d becomes `entries[3]` and asks for no more than its installed version has. Publishing again
    // replaces the feed served since `SetUp`.
    entries.push_back(release("d", "3.1.0", {artwork}, "keyD="));
    publish(entries);
    const WidgetUpdateDecision updateOfD{"d", Case::UpdateAvailable{offer("d", "3.0.0", "3.1.0")}};
    // c is in the feed but not installed, so no decision is expected for it.
    const Decisions decided = {published[0], published[1], updateOfD};
    auto checker = makeChecker(hostEnvironment());
    (void)checker->startPeriodicChecks();

    // At 86,399 of 86,400 seconds, one short of a day, nothing may be fetched yet.
    clock.advance(86399s);
    EXPECT_EQ(fetches(), 0);
    EXPECT_TRUE(checker->decisions().get().empty());
    clock.advance(1s);
    // The clock is manual but the fetch is a real request, so its result has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return automaticChecks.size() == 1; }));
    EXPECT_EQ(automaticChecks[0], decided) << "b's pinned key differs from its release's";
    // Holds because the manual clock stands still while the check runs.
    EXPECT_EQ(defaults.widgetUpdatesLastCheckedAt(), now());
    EXPECT_EQ(defaults.widgetUpdatesFeedAudience(), "widgets-feed-4.1-v1");
    ASSERT_TRUE(storedSnapshot());
    EXPECT_EQ(storedSnapshot()->decisions, decided);
    EXPECT_EQ(storedSnapshot()->entries,
              (WidgetUpdateChecker::Entries{{"a", entries[0]}, {"b", entries[1]}, {"d", entries[3]}}));

    // The host: only d may go in silently; all three are announced once, and each becomes a request for
    // its release with what the feed promised about it.
    std::vector<std::optional<WidgetUpdateConsent>> consents;
    // a asks for the extra lastFm permission and b comes with a new key, so both need consent; d
    // brings neither.
    for (const WidgetUpdateDecision& decision : checker->decisions().get())
        consents.push_back(WidgetUpdateConsentPolicy::consent(decision.status));
    using enum WidgetUpdateConsent;
    EXPECT_EQ(consents,
              (std::vector<std::optional<WidgetUpdateConsent>>{requiresConsent, requiresConsent, silent}));
    const auto told = WidgetUpdateAnnouncementPolicy::announcement(
        checker->decisions().get(), defaults.widgetUpdatesAnnouncedVersions(),
        defaults.widgetUpdatesLastAnnouncedAt(), now());
    ASSERT_TRUE(told);
    EXPECT_EQ(told->ids, (std::vector<std::string>{"a", "b", "d"}));
    // The policy gets the announced versions and time as arguments, so the caller has to record
    // them; with both stored, the same decisions give no second announcement.
    defaults.setWidgetUpdatesAnnouncedVersions(told->versionsToRecord);
    defaults.setWidgetUpdatesLastAnnouncedAt(now());
    EXPECT_FALSE(WidgetUpdateAnnouncementPolicy::announcement(
        checker->decisions().get(), defaults.widgetUpdatesAnnouncedVersions(),
        defaults.widgetUpdatesLastAnnouncedAt(), now()));
    const auto request =
        WidgetUpdateApply::installRequest(*checker->entry("d"), "https://maker.test", "4.1.0");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->first.downloadURL, "https://maker.test/widgets/releases/d/3.1.0/d.lyrpak.zip");
    // Hash, signature and key are those `release` put into the feed entry.
    EXPECT_EQ(request->second, (WidgetDownloadExpectation{"00", "sig=", "keyD=", "d", "3.1.0"}));

    // The checker's end ends its loop.
    checker.reset();
    // Two more days would bring further checks if the loop were still alive; the count stays at
    // one fetch.
    clock.advance(2 * 86400s);
    MainQueue::drain();
    EXPECT_EQ(fetches(), 1);

    // After a relaunch the decisions are there before any check, and an install drops what it made old.
    checker = makeChecker(hostEnvironment());
    // Periodic checks are not started on this checker, so the decisions come from the stored
    // snapshot.
    EXPECT_EQ(checker->decisions().get(), decided);
    EXPECT_EQ(checker->entry("a"), entries[0]);

    install("a", "1.1.0", R"("artwork","lastFm")");
    // a now has the offered 1.1.0, so its decision and its feed entry go from the stored snapshot
    // too; b and d remain.
    await(checker->reconcileInstalledWidget("a"));
    EXPECT_EQ(checker->decisions().get(), (Decisions{published[1], updateOfD}));
    EXPECT_EQ(storedSnapshot()->decisions, (Decisions{published[1], updateOfD}));
    EXPECT_EQ(storedSnapshot()->entries.size(), 2);

    // A stored cache that cannot be read starts the next launch empty, but its check time still counts.
    defaults.setWidgetUpdatesLastDecisionsData(
        toBytes(R"({"decisions":[{"id":"a","kind":"soon"}],"entries":[]})"));
    // The unknown kind "soon" makes the whole snapshot unreadable, while the check time is stored
    // separately and survives.
    checker = makeChecker(hostEnvironment());
    EXPECT_TRUE(checker->decisions().get().empty());
    EXPECT_TRUE(checker->lastCheckedAt().get());
    EXPECT_TRUE(checker->entriesByID().get().empty());
}

} // namespace
} // namespace lyrewave::test
