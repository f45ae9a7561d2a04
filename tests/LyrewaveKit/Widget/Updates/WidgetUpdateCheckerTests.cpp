/*
 * Runs the widget update checker against a local HTTPS server, a clock moved by hand and an
 * in-memory store, and compares what it publishes with what it saves. A test first prepares the
 * shared state (`entries`, `installed`, `stored`, the replies of `site`) and then builds a
 * checker, since the cached decisions and check time are taken from `stored` at that point. It
 * then awaits checks, advances `clock` and counts requests with `fetches()`. Tests that need a
 * check caught half-way hold back the server's reply or the widget listing until they release it.
 */
#include "Platform/Async/ManualClock.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Dependencies/Dependencies.h"
#include "WidgetUpdateCheckerFixture.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SigningKey.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <future>

namespace lyrewave::test {
namespace {

using enum WidgetPermission;

TEST_F(WidgetUpdateCheckerTest, ChecksAtMostDailyUnlessForced) {
    const auto checker = makeChecker(environment());
    EXPECT_TRUE(checker->decisions().get().empty());
    EXPECT_EQ(checker->lastCheckedAt().get(), std::nullopt);

    EXPECT_EQ(await(checker->check(false)), published);
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(checker->lastCheckedAt().get(), now());
    EXPECT_EQ(stored.lastCheckedAt, now());
    EXPECT_EQ(stored.audience, "widgets-feed-4.1-v1");
    // The host hears of unforced checks that fetch, so the length of this list serves below as
    // their counter.
    EXPECT_EQ(automaticChecks, std::vector<Decisions>{published});
    EXPECT_TRUE(logged("widget update check done \u2014 2 decision(s)"));

    // One second short of a day: only the skip filter runs again, with the map as it is now.
    clock.advance(86399s);
    // `published[0]` is a's update to 1.1.0, so skipping that version leaves `published[1]` alone.
    stored.skipped = {{"a", "1.1.0"}};
    EXPECT_EQ(await(checker->check(false)), Decisions{published[1]});
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(automaticChecks.size(), 1);
    // The time logged is that of the last check, not of this call, which comes 86399 seconds
    // later.
    EXPECT_TRUE(logged("widget update check throttled (last = 2027-01-15 08:00:00 +0000)"));

    // A day after it fetches; a forced check ten minutes later too, but the host is not told of it.
    clock.advance(1s);
    stored.skipped.clear();
    (void)await(checker->check(false));
    EXPECT_EQ(fetches(), 2);
    EXPECT_EQ(automaticChecks.size(), 2);
    clock.advance(600s);
    (void)await(checker->check(true));
    EXPECT_EQ(fetches(), 3);
    EXPECT_EQ(automaticChecks.size(), 2);
    // A forced check moves the check time as well, so the next day is counted from it.
    EXPECT_EQ(stored.lastCheckedAt, now());

    // A check time in the future (the clock was set back) throttles nothing.
    stored.lastCheckedAt = now() + 3600;
    // The new checker reads the time one hour ahead from the store. The elapsed time is then -3600
    // seconds, which is less than a day, so a bare comparison with 86400 would throttle the check.
    const auto relaunched = makeChecker(environment());
    (void)await(relaunched->check(false));
    EXPECT_EQ(fetches(), 4);
}

TEST_F(WidgetUpdateCheckerTest, AFailedCheckLeavesAllButItsError) {
    // The live client, unless the transport below it breaks in a way the feed client does not know.
    auto foreignFailure = std::make_shared<bool>(false);
    auto settings = environment();
    // The lambda is no coroutine, so its exception leaves the call itself and not an awaited task.
    // The flag is shared because the settings are moved into the checker while the test goes on
    // switching it.
    settings.feedClient->fetchFeedForVersion = [live = client(), foreignFailure](std::string version,
                                                                                 std::string base) {
        if (*foreignFailure)
            throw std::runtime_error("socket closed");
        return live.feed(std::move(version), std::move(base));
    };
    const auto checker = makeChecker(std::move(settings));
    (void)await(checker->check(false));
    // The state after one success, which each failure below must leave as it is.
    const auto succeeded = checker->lastCheckedAt().get();
    const auto entriesBefore = checker->entriesByID().get();
    const Stored storedBefore = stored;

    const std::string document = std::string(site41) + "index.json";
    const auto serve = [&](const std::string& path, std::string body, int status = 200) {
        site.reply(path, {.status = status, .headers = {}, .body = std::move(body)});
    };
    // `error` is the name published in `lastError`, `logged` the text after the prefix in the log.
    // They differ for foreign exceptions: the broken socket is published as network, while the log
    // keeps its own message.
    struct FailureCase {
        std::string label;
        std::function<void()> breakFeed;
        std::string error;
        std::string logged;
    };
    const std::vector<FailureCase> cases = {
        {"a signature of other bytes",
         [&] { serve(document + ".sig", Base64::encode(feedKey.sign(toBytes("other")))); }, "untrustedFeed",
         "untrustedFeed"},
        {"a server error", [&] { serve(document + ".sig", "", 500); }, "network", "network"},
        {"a signed document that is no feed",
         [&] {
             // Both files are replaced, so the signature matches and the failure comes from
             // reading the document.
             serve(document, "feed");
             serve(document + ".sig", Base64::encode(feedKey.sign(toBytes("feed"))));
         },
         "malformedFeed", "malformedFeed"},
        {"an error of no known kind", [&] { *foreignFailure = true; }, "network", "socket closed"},
        {"installed widgets that cannot be listed", [&] { listingFails = true; }, "network",
         "widgets folder unreadable"},
    };
    for (const FailureCase& failure : cases) {
        failure.breakFeed();
        // Emptied for each case, so that the count of exactly one below belongs to this failure.
        clearLog();
        // Time moves on before each attempt, so a check time written by a failed check would
        // differ from `succeeded`.
        clock.advance(600s);
        EXPECT_EQ(await(checker->check(true)), published) << failure.label;
        ASSERT_TRUE(checker->lastError().get()) << failure.label;
        EXPECT_STREQ(checker->lastError().get()->what(), failure.error.c_str()) << failure.label;
        EXPECT_FALSE(checker->isChecking().get()) << failure.label;
        EXPECT_EQ(checker->decisions().get(), published) << failure.label;
        EXPECT_EQ(checker->entriesByID().get(), entriesBefore) << failure.label;
        EXPECT_EQ(checker->lastCheckedAt().get(), succeeded) << failure.label;
        EXPECT_EQ(stored.snapshotSaves, storedBefore.snapshotSaves) << failure.label;
        EXPECT_EQ(stored.checkTimeSaves, storedBefore.checkTimeSaves) << failure.label;
        EXPECT_EQ(logCount("widget update check failed: " + failure.logged), 1) << failure.label;
        // Puts the good document and signature back, so that each case fails for its own reason
        // alone.
        publish(entries);
        *foreignFailure = false;
        listingFails = false;
    }
    (void)await(checker->check(true));
    // One success clears the error and saves one snapshot.
    EXPECT_EQ(checker->lastError().get(), std::nullopt);
    EXPECT_EQ(stored.snapshotSaves, storedBefore.snapshotSaves + 1);
}

TEST_F(WidgetUpdateCheckerTest, ACheckUnderWayIsNotRepeated) {
    const auto checker = makeChecker(environment());
    (void)await(checker->check(true));
    // A new version makes the result of the coming check differ from the decisions it replaces, so
    // the two return values below can be told apart.
    entries[0].version = "1.2.0";
    publish(entries);
    // The next document, signed above, waits on the server until the test lets it go.
    const std::string path = std::string(site41) + "index.json";
    // Must encode to the same bytes that `publish` signed, because only the document's reply is
    // replaced below and the signature file stays.
    const WidgetUpdateFeed feed{
        .feedVersion = 2, .appLine = "4.1", .widgets = entries, .incompatibleEntries = {}};
    const std::string document(asText(feed.encode()));
    std::promise<void> gate;
    // A shared future can be copied along with the handler and waited on more than once, which a
    // plain future cannot.
    site.handle(path, [&, released = gate.get_future().share()](HttpsServer::Exchange& exchange) {
        released.wait();
        (void)(exchange.sendHead(200, {{"Content-Length", std::to_string(document.size())}}) &&
               exchange.send(document));
    });

    const auto first = spawn(mainExecutor(), [&] { return checker->check(true); });
    // The first check made one request, so a second one means that the new check has reached the
    // server. Before that, the call below might not overlap with it.
    ASSERT_TRUE(waitUntil([&] { return checker->isChecking().get() && fetches() == 2; }));
    // The gate is still closed, so a call that joined the running check would never return here.
    EXPECT_EQ(await(checker->check(true)), published) << "the decisions from before the first began";
    gate.set_value();
    const Decisions renewed = await(first);
    EXPECT_EQ(std::get<Case::UpdateAvailable>(renewed[0].status).info.toVersion, "1.2.0");
    EXPECT_EQ(fetches(), 2);
    EXPECT_FALSE(checker->isChecking().get());
}

TEST_F(WidgetUpdateCheckerTest, ACheckThatOutlivesItsCheckerEndsWithoutIt) {
    auto checker = makeChecker(environment());
    std::promise<void> gate;
    site.handle(std::string(site41) + "index.json",
                [released = gate.get_future().share()](HttpsServer::Exchange& exchange) {
                    released.wait();
                    (void)exchange.sendHead(500, {{"Content-Length", "0"}});
                });
    // The task reaches `checker` through a reference, so it must have called `check` before the
    // reset. The wait for its request ensures that.
    const auto check = spawn(mainExecutor(), [&checker] { return checker->check(true); });
    ASSERT_TRUE(waitUntil([&] { return fetches() == 1; }));
    // The checker goes while its request is still held. The waiting caller must get an answer all
    // the same: an empty list, not an exception.
    checker.reset();
    gate.set_value();
    EXPECT_TRUE(await(check).empty());
    EXPECT_EQ(stored.snapshotSaves, 0);
}

TEST_F(WidgetUpdateCheckerTest, LetsItsOwnerGoWhileItsChecksAndItsLoopWait) {
    // The installed widgets are listed only when the test says so.
    std::vector<Continuation<std::vector<InstalledWidgetSummary>>> listings;
    auto settings = environment();
    // Each listing waits on its own continuation. The copy kept in `listings` and the one awaited
    // belong to the same wait, so resuming the copy completes the task.
    settings.installedWidgets = [&listings] {
        const Continuation<std::vector<InstalledWidgetSummary>> listing;
        listings.push_back(listing);
        // The continuation is a parameter and not a capture: parameters are copied into the
        // coroutine's frame, while captures would die with this temporary lambda at the end of the
        // return statement.
        return [](auto later) -> Task<std::vector<InstalledWidgetSummary>> {
            co_return co_await later;
        }(listing);
    };
    for (int round = 0; round < 200; ++round) {
        auto checker = makeChecker(settings);
        const TaskHandle<> loop = checker->startPeriodicChecks();
        // The task is made here and moved into the closure, which therefore holds no checker. The
        // task must not keep the checker alive either, or the reset below would free nothing.
        const auto check =
            spawn(mainExecutor(), [run = checker->check(true)]() mutable { return std::move(run); });
        const auto reconciling =
            spawn(mainExecutor(),
                  [run = checker->reconcileInstalledWidget("a")]() mutable { return std::move(run); });
        // One listing is the check's, the other the reconciliation's, and both are suspended when
        // the checker is released. The vector is emptied in each round, so the count starts from
        // zero again.
        ASSERT_TRUE(waitUntil([&] { return listings.size() == 2; }));
        checker.reset();
        // Under AddressSanitizer, a wait that went on would publish into the freed checker.
        for (const auto& listing : std::exchange(listings, {}))
            listing.resume(installed);
        // Wakes the loop from its day of sleep. With its checker gone it has to end rather than
        // sleep again.
        clock.advance(86400s);
        EXPECT_TRUE(await(check).empty());
        await(reconciling);
        EXPECT_TRUE(waitUntil([&] { return loop.isFinished(); }));
    }
    EXPECT_EQ(stored.snapshotSaves, 0);
    // A sleeper left over would be a loop that outlived its checker.
    EXPECT_EQ(clock.sleeperCount(), 0);
}

TEST_F(WidgetUpdateCheckerTest, TheCacheCountsOnlyForTheFeedItWasMadeFrom) {
    const Decisions cached = {{"a", Case::UpdateAvailable{offer("a", "1.0.0", "1.0.5")}}};
    // The columns are the stored audience, the app version and whether the cache is kept, which it
    // is when the version's own audience equals the stored one. 4.2.0 reads widgets-feed-4.1-v1
    // and keeps that cache, while 4.0.9 reads widgets-index-v1 and drops it. A missing audience
    // does not match 4.1.0, but it does match 4.1, which has none itself.
    const std::vector<std::tuple<std::optional<std::string>, std::string, bool>> cases = {
        {"widgets-index-v1", "4.1.0", false},    {"widgets-feed-4.1-v1", "4.2.0", true},
        {"widgets-feed-4.1-v1", "4.0.9", false}, {"widgets-index-v1", "4.0.9", true},
        {std::nullopt, "4.1.0", false},          {std::nullopt, "4.1", true},
    };
    for (const auto& [audience, appVersion, kept] : cases) {
        const std::string label = audience.value_or("none") + " to " + appVersion;
        // One minute old, so a kept cache throttles the unforced check below, while a dropped one
        // has lost its time and fetches.
        const Date checked = now() - 60;
        stored = {.lastCheckedAt = checked,
                  .audience = audience,
                  .snapshot = WidgetUpdateCacheSnapshot{cached, {{"a", entries[0]}}},
                  .skipped = {},
                  .checkTimeSaves = 0,
                  .snapshotSaves = 0};
        const int before = fetches();
        const auto checker = makeChecker(environment(appVersion));
        EXPECT_EQ(checker->decisions().get(), kept ? cached : Decisions()) << label;
        EXPECT_EQ(checker->entriesByID().get().size(), kept ? 1 : 0) << label;
        EXPECT_EQ(checker->lastCheckedAt().get(), kept ? std::optional(checked) : std::nullopt) << label;
        EXPECT_EQ(stored.lastCheckedAt, kept ? std::optional(checked) : std::nullopt) << label;
        // Dropping the cache clears the stored check time with one write, already when the checker
        // is built. Keeping it writes nothing.
        EXPECT_EQ(stored.checkTimeSaves, kept ? 0 : 1) << label;
        EXPECT_TRUE(stored.snapshot) << label << ": the cache of the other feed is not deleted";

        (void)await(checker->check(false));
        EXPECT_EQ(fetches(), before + (kept ? 0 : 1)) << label << ": only a cache of another feed refetches";
        // No feed belongs to this version, so the check ends in a network error without a request,
        // and the cached decisions stay.
        if (appVersion == "4.1") {
            EXPECT_EQ(checker->feedAudience(), std::nullopt);
            EXPECT_EQ(checker->lastError().get(), WidgetUpdateError(WidgetUpdateError::Kind::network));
            EXPECT_EQ(checker->decisions().get(), cached);
            EXPECT_THROW((void)await(checker->releaseEntry("a", "1.1.0")), WidgetUpdateError);
            EXPECT_EQ(fetches(), before);
        }
    }
}

TEST(WidgetUpdateSkipFilterTest, HidesOnlyAnUpdateToTheSkippedVersion) {
    const std::map<std::string, std::string> skipped = {{"a", "1.2.0"}};
    // The flag says whether the decision stays visible. Versions are compared as text, so skipping
    // 1.2.0 does not hide 1.2. A key rotation or a block for the skipped version stays too, as
    // does the same version of another widget.
    const std::vector<std::pair<WidgetUpdateDecision, bool>> cases = {
        {{"a", Case::UpdateAvailable{offer("a", "1.0.0", "1.2.0")}}, false},
        {{"a", Case::UpdateAvailable{offer("a", "1.0.0", "1.3.0")}}, true},
        {{"a", Case::UpdateAvailable{offer("a", "1.0.0", "1.2")}}, true},
        {{"a", Case::KeyRotation{offer("a", "1.0.0", "1.2.0")}}, true},
        {{"a", Case::Blocked{"1.2.0"}}, true},
        {{"b", Case::UpdateAvailable{offer("b", "1.0.0", "1.2.0")}}, true},
    };
    // `shown` keeps the order of `all`, so comparing the vectors also checks that the filter does
    // not reorder.
    Decisions all;
    Decisions shown;
    for (const auto& [decision, isShown] : cases) {
        all.push_back(decision);
        if (isShown)
            shown.push_back(decision);
    }
    EXPECT_EQ(WidgetUpdateChecker::withoutSkipped(all, skipped), shown);
    EXPECT_EQ(WidgetUpdateChecker::withoutSkipped(all, {}), all);
}

TEST_F(WidgetUpdateCheckerTest, PublishesEveryEntryButSavesOnlyThoseOfDecisions) {
    // The feed now holds two entries of a, 1.1.0 at the front and 9.0.0 as `entries[3]`, so four
    // entries give three ids.
    entries.push_back(release("a", "9.0.0", {}, "keyA="));
    publish(entries);
    const auto checker = makeChecker(environment());
    (void)await(checker->check(true));
    // Here `published` is the map of entries and hides the fixture's decisions of the same name.
    const auto& published = checker->entriesByID().get();
    EXPECT_EQ(published.size(), 3);
    EXPECT_EQ(published.at("a").version, "1.1.0") << "the first of a widget's entries";
    EXPECT_EQ(checker->entry("c"), entries[2]);
    EXPECT_EQ(checker->entry("z"), std::nullopt);
    ASSERT_TRUE(stored.snapshot);
    EXPECT_EQ(stored.snapshot->decisions, checker->decisions().get());
    // Only a and b have decisions. c is published but not saved, so a checker built from this
    // cache would not know it.
    EXPECT_EQ(stored.snapshot->entries.size(), 2);
    EXPECT_FALSE(stored.snapshot->entries.contains("c"));

    // A release is looked up in a fresh feed, without publishing anything.
    entries.push_back(release("d", "3.0.0", {}, "keyA="));
    publish(entries);
    // The lookup goes by id and exact version. It finds a's 9.0.0, which the map by id leaves out,
    // and returns nothing for 3.0 although 3.0.0 exists.
    EXPECT_EQ(await(checker->releaseEntry("d", "3.0.0")), entries.back());
    EXPECT_EQ(await(checker->releaseEntry("a", "9.0.0")), entries[3]);
    EXPECT_EQ(await(checker->releaseEntry("d", "3.0")), std::nullopt);
    EXPECT_FALSE(checker->entry("d"));
    // With the feed gone, the lookup throws to its caller and leaves `lastError` empty.
    site.reply(std::string(site41) + "index.json", {.status = 404, .headers = {}, .body = ""});
    EXPECT_THROW((void)await(checker->releaseEntry("d", "3.0.0")), WidgetUpdateError);
    EXPECT_EQ(checker->lastError().get(), std::nullopt);
}

TEST_F(WidgetUpdateCheckerTest, AfterAnInstallDropsWhatIsNoLongerNewer) {
    // With a installed at 1.2.0, the offers to 1.2.0 and 1.1.0 are no longer newer and go, the key
    // rotation included, while 1.3.0 stays. The two-part 1.3 goes too, as it does not count as
    // newer. The block is no offer and stays.
    const Decisions cached = {
        {"a", Case::UpdateAvailable{offer("a", "1.0.0", "1.2.0")}},
        {"a", Case::UpdateAvailable{offer("a", "1.0.0", "1.3.0")}},
        {"a", Case::UpdateAvailable{offer("a", "1.0.0", "1.3")}},
        {"a", Case::KeyRotation{offer("a", "1.0.0", "1.1.0")}},
        {"a", Case::Blocked{"9.0"}},
        {"b", Case::UpdateAvailable{offer("b", "1.0.0", "1.1.0")}},
    };
    stored = {.lastCheckedAt = now(),
              .audience = "widgets-feed-4.1-v1",
              .snapshot = WidgetUpdateCacheSnapshot{cached, {{"a", entries[0]}, {"b", entries[1]}}},
              .skipped = {},
              .checkTimeSaves = 0,
              .snapshotSaves = 0};
    const auto checker = makeChecker(environment());
    installed = {{"b", "1.0.0", {}}};
    await(checker->reconcileInstalledWidget("a"));
    EXPECT_EQ(checker->decisions().get(), cached) << "a is not installed";
    EXPECT_EQ(stored.snapshotSaves, 0);

    // The first record of a counts. Going by 9.9.9 would drop the offer to 1.3.0 as well.
    installed = {{"a", "1.2.0", {}}, {"a", "9.9.9", {}}};
    await(checker->reconcileInstalledWidget("a"));
    const Decisions kept = {cached[1], cached[4], cached[5]};
    EXPECT_EQ(checker->decisions().get(), kept);
    EXPECT_EQ(stored.snapshot->decisions, kept);
    EXPECT_EQ(stored.snapshotSaves, 1);

    await(checker->reconcileInstalledWidget("b"));
    // The call before found no b in the list and changed nothing. Now 1.1.0 is installed, so the
    // offer to 1.1.0 goes.
    installed = {{"b", "1.1.0", {}}};
    await(checker->reconcileInstalledWidget("b"));
    EXPECT_EQ(checker->decisions().get(), (Decisions{cached[1], cached[4]}));
    EXPECT_EQ(checker->entriesByID().get().size(), 1) << "b's entry goes with its last decision";
    EXPECT_EQ(fetches(), 0);
}

TEST_F(WidgetUpdateCheckerTest, TheDailyLoopWakesADayAfterItStartsAndThenEveryDay) {
    const auto checker = makeChecker(environment());
    const TaskHandle<> loop = checker->startPeriodicChecks();
    // A second start while the loop runs returns the same task and does not raise the generation.
    EXPECT_EQ(checker->startPeriodicChecks(), loop);
    EXPECT_EQ(checker->periodicChecksGeneration(), 1);

    clock.advance(86399s);
    EXPECT_FALSE(checker->isChecking().get());
    EXPECT_EQ(fetches(), 0);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return automaticChecks.size() == 1; }));
    EXPECT_EQ(automaticChecks[0], published);
    EXPECT_EQ(fetches(), 1);

    // A forced check in between makes the next wake-up, less than a day after it, fetch nothing.
    clock.advance(3600s);
    (void)await(checker->check(true));
    // This wake-up comes 82800 seconds after the forced check and is throttled. The next one comes
    // 169200 seconds after it and fetches.
    clock.advance(86400s - 3600s);
    // There is no event to wait for when nothing should happen, so the queue is drained before the
    // counts are read.
    MainQueue::drain();
    EXPECT_FALSE(checker->isChecking().get());
    EXPECT_EQ(fetches(), 2);
    clock.advance(86400s);
    ASSERT_TRUE(waitUntil([&] { return automaticChecks.size() == 2; }));
    EXPECT_EQ(fetches(), 3);

    // Cancelled in the middle of a check, it makes way for a new loop, and its own end leaves that one alone.
    std::promise<void> gate;
    site.handle(std::string(site41) + "index.json",
                [released = gate.get_future().share()](HttpsServer::Exchange& exchange) {
                    released.wait();
                    (void)exchange.sendHead(500, {{"Content-Length", "0"}});
                });
    clock.advance(86400s);
    ASSERT_TRUE(waitUntil([&] { return checker->isChecking().get() && fetches() == 4; }));
    loop.cancel();
    // The cancelled loop need not have finished for a new one to start.
    const TaskHandle<> next = checker->startPeriodicChecks();
    EXPECT_FALSE(next == loop);
    EXPECT_EQ(checker->periodicChecksGeneration(), 2);
    // The gate is still closed, so the cancelled check has to end without the server's answer.
    ASSERT_TRUE(waitUntil([&] { return loop.isFinished(); }));
    gate.set_value();
    // The old loop has finished by now and must not have cleared the handle of its successor.
    EXPECT_EQ(checker->periodicChecksTask(), next);
    EXPECT_FALSE(checker->isChecking().get()) << "a cancelled check is over";
    EXPECT_EQ(checker->lastError().get(), std::nullopt);
    next.cancel();
    // With no successor, the end of the loop does clear the handle.
    ASSERT_TRUE(waitUntil([&] { return !checker->periodicChecksTask(); }));
    clock.advance(86400s);
    MainQueue::drain();
    EXPECT_EQ(fetches(), 4);
}

} // namespace
} // namespace lyrewave::test
