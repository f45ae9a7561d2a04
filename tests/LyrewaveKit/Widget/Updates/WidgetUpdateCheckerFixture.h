/*
 * Gives the update checker's tests surroundings they control: a local HTTPS site with signed
 * feeds, a manual clock and stores kept in plain members. `publish` decides what the site serves,
 * `environment` wires a checker to all of it, and `makeChecker` builds the checker and records its
 * automatic checks. Tests then move the clock and compare the outcome with `published` or count
 * requests with `fetches`. The checker reaches back into the fixture through lambdas, so it must
 * not outlive it.
 */
#pragma once

#include "LyrewaveKit/Widget/Updates/WidgetUpdateChecker.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Coding/Base64.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/SigningKey.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lyrewave::test {

namespace Case = WidgetUpdateStatusCase;
using Decisions = WidgetUpdateChecker::Decisions;

inline constexpr std::string_view site41 = "/widgets/feeds/4.1/";

// The hash and signature are fixed texts that tests can repeat in their expectations; the
// signature over the feed itself is made in `publish`.
inline WidgetUpdateFeedEntry release(std::string id, std::string version,
                                     std::vector<WidgetPermission> permissions, std::string key) {
    return {.id = id,
            .slug = id,
            .version = std::move(version),
            .sha256 = "00",
            .authorPublicKey = std::move(key),
            .signature = "sig=",
            .permissions = std::move(permissions),
            .minLyrewaveVersion = {},
            .releaseNotes = {},
            .official = true,
            .updated = "2026-01-02"};
}

// Leaving out `added` describes an update that asks for no new permission.
inline WidgetUpdateInfo offer(std::string id, std::string from, std::string to,
                              std::vector<WidgetPermission> added = {}) {
    return {.id = id,
            .slug = id,
            .fromVersion = std::move(from),
            .toVersion = std::move(to),
            .addedPermissions = std::move(added),
            .releaseNotes = {}};
}

// Takes the list by value, so the coroutine owns its copy and later changes to the caller's list
// do not reach it.
inline Task<std::vector<InstalledWidgetSummary>> listed(std::vector<InstalledWidgetSummary> widgets) {
    co_return widgets;
}

/// The maker's site serving a signed feed of each line, a manual clock and the host's stores in memory.
class WidgetUpdateCheckerTest : public testing::Test {
protected:
    SigningKey feedKey;
    // Has to be declared before `site`, which uses it on construction.
    TestAuthority authority;
    HttpsServer site{authority, {"maker.test"}};
    ManualClock clock;
    // b is pinned to "keyA=" while its release carries "keyB=", which turns its update into a key
    // rotation.
    WidgetTrustStore trust = WidgetTrustStore::inMemory({{"b", "keyA="}});
    bool listingFails = false;
    std::vector<InstalledWidgetSummary> installed = {{"a", "1.0.0", {WidgetPermission::artwork}},
                                                     {"b", "2.0.0", {}}};

    /// What the host keeps for the checker.
    struct Stored {
        std::optional<Date> lastCheckedAt;
        std::optional<std::string> audience;
        std::optional<WidgetUpdateCacheSnapshot> snapshot;
        std::map<std::string, std::string> skipped;
        // Saves are counted apart from the values, so saving an unchanged value still shows.
        int checkTimeSaves = 0;
        int snapshotSaves = 0;
    };
    Stored stored;
    std::vector<Decisions> automaticChecks;

    /// The feed entries behind `published`: an update of a that adds a permission, a new key for b, and c.
    std::vector<WidgetUpdateFeedEntry> entries = {
        release("a", "1.1.0", {WidgetPermission::artwork, WidgetPermission::lastFm}, "keyA="),
        release("b", "2.1.0", {}, "keyB="), release("c", "1.0.0", {}, "keyA=")};
    // The decisions expected for the initial `entries`; later changes to that list do not alter
    // them. a has artwork installed and its release asks for artwork and lastFm, so only lastFm
    // counts as added. c is not installed and gets no decision.
    const Decisions published = {
        {"a", Case::UpdateAvailable{offer("a", "1.0.0", "1.1.0", {WidgetPermission::lastFm})}},
        {"b", Case::KeyRotation{offer("b", "2.0.0", "2.1.0")}}};

    void SetUp() override {
        publish(entries);
        (void)clock.now();
    }

    // Ties dates to the manual clock: advancing it by 86,400 seconds moves this date by one day.
    [[nodiscard]] Date now() const {
        return Date::since1970(1'800'000'000 + toSeconds(clock.now().time_since_epoch()));
    }

    // A live client pointed at the local site: it is given the test authority's certificate, a
    // connection to `site` for maker.test, and the public half of `feedKey`, which signs the
    // feeds.
    WidgetUpdateFeedClient client() const {
        return WidgetUpdateFeedClient::live(
            "https://maker.test", std::nullopt, Base64::encode(feedKey.publicKey()),
            {.caFile = authority.certificateFile(), .connectTo = {site.connectTo("maker.test")}});
    }

    /// Both lines' feeds, signed.
    void publish(const std::vector<WidgetUpdateFeedEntry>& widgets) {
        // Without a line the feed has version 1 and no `appLine`; for 4.1 it has version 2 and
        // names the line.
        for (const bool line41 : {false, true}) {
            const WidgetUpdateFeed feed{.feedVersion = line41 ? 2 : 1,
                                        .appLine = line41 ? std::optional<std::string>("4.1") : std::nullopt,
                                        .widgets = widgets,
                                        .incompatibleEntries = {}};
            // The same string is served as the body and signed below, so the signature covers
            // exactly the bytes the client receives.
            const std::string document(asText(feed.encode()));
            const std::string folder = line41 ? std::string(site41) : "/widgets/";
            site.reply(folder + "index.json", {.status = 200, .headers = {}, .body = document});
            site.reply(
                folder + "index.json.sig",
                {.status = 200, .headers = {}, .body = Base64::encode(feedKey.sign(toBytes(document)))});
        }
    }

    /// Feed documents asked for.
    [[nodiscard]] int fetches() const {
        return static_cast<int>(
            std::ranges::count_if(site.requests(), [](const HttpsServer::Request& request) {
                // The signature's target ends in ".json.sig" and is not counted, so a check that
                // asks for both counts once.
                return request.target.ends_with(".json");
            }));
    }

    // The stores behind these functions are members of the fixture, so a second checker built from
    // a new environment finds what the first one saved.
    WidgetUpdateChecker::Environment environment(std::string appVersion = "4.1.0") {
        return {.appVersion = std::move(appVersion),
                .feedClient = client(),
                .feedBase = "https://maker.test",
                .trustStore = trust,
                .installedWidgets =
                    [this] {
                        // Throws from the call itself, before there is a task to await.
                        if (listingFails)
                            throw std::runtime_error("widgets folder unreadable");
                        return listed(installed);
                    },
                .clock = clock,
                .now = [this] { return now(); },
                .loadLastCheckedAt = [this] { return stored.lastCheckedAt; },
                .saveLastCheckedAt =
                    [this](std::optional<Date> date) {
                        stored.lastCheckedAt = date;
                        ++stored.checkTimeSaves;
                    },
                .loadCachedDecisions = [this] { return stored.snapshot; },
                .saveCachedDecisions =
                    [this](const WidgetUpdateCacheSnapshot& snapshot) {
                        stored.snapshot = snapshot;
                        ++stored.snapshotSaves;
                    },
                .loadCachedFeedAudience = [this] { return stored.audience; },
                .saveCachedFeedAudience = [this](const std::string& audience) { stored.audience = audience; },
                .skippedVersions = [this] { return stored.skipped; }};
    }

    std::unique_ptr<WidgetUpdateChecker> makeChecker(WidgetUpdateChecker::Environment settings) {
        auto checker = std::make_unique<WidgetUpdateChecker>(std::move(settings));
        // Attached before the checker is handed out, so a test cannot start periodic checks
        // without their results being recorded.
        checker->onAutomaticCheckCompleted = [this](const Decisions& decisions) {
            automaticChecks.push_back(decisions);
        };
        return checker;
    }
};

} // namespace lyrewave::test
