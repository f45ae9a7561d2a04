/*
 * Checks what happens to an update once it is planned: whether it may go ahead unasked, whether
 * the user is told of it, and which download it becomes. Consent is read from a status or from an
 * install preview. Announcements weigh the offers against the versions already announced and the
 * time of the last announcement, and that record is pruned as offers go away. Applying turns a
 * feed entry into a request and the values the download has to match. The tests pass plain values
 * in and share only the offer() builder.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateAnnouncementPolicy.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateApply.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateConsent.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

namespace Case = WidgetUpdateStatusCase;
using enum WidgetPermission;
using Versions = std::map<std::string, std::string>;

// The id doubles as slug and the starting version is fixed at 1.0.0, so rows differ only in
// widget, target version and added permissions.
WidgetUpdateInfo offer(std::string id, std::string to, std::vector<WidgetPermission> added = {}) {
    return {.id = id,
            .slug = id,
            .fromVersion = "1.0.0",
            .toVersion = std::move(to),
            .addedPermissions = std::move(added),
            .releaseNotes = {}};
}

TEST(WidgetUpdateConsentTest, OnlyAnUpdateThatAddsNothingAndKeepsItsKeyGoesUnasked) {
    using enum WidgetUpdateConsent;
    // A rotation needs consent even if it adds no permission. A status without an offer gives
    // nullopt, which keeps "nothing to decide" apart from "ask the user".
    const std::vector<std::pair<WidgetUpdateStatus, std::optional<WidgetUpdateConsent>>> statuses = {
        {Case::UpdateAvailable{offer("a", "1.1.0")}, silent},
        {Case::UpdateAvailable{offer("a", "1.1.0", {lastFm})}, requiresConsent},
        {Case::KeyRotation{offer("a", "1.1.0")}, requiresConsent},
        {Case::KeyRotation{offer("a", "1.1.0", {love})}, requiresConsent},
        {Case::Blocked{"9.0"}, std::nullopt},
        {Case::UpToDate{}, std::nullopt},
        {Case::NotListed{}, std::nullopt},
    };
    for (const auto& [status, consent] : statuses)
        EXPECT_EQ(WidgetUpdateConsentPolicy::consent(status), consent) << status.index();

    // Only the three fields count; the rest of the preview is the same throughout.
    const std::vector<std::tuple<bool, std::vector<WidgetPermission>, bool, bool>> previews = {
        {false, {}, false, false},     {false, {lastFm}, true, false}, {true, {lastFm}, false, false},
        {true, {lastFm}, true, false}, {true, {}, true, false},        {true, {}, false, true},
    };
    // Just {true, {}, false} may confirm itself. A first install, {false, {}, false}, adds nothing
    // either and still has to be confirmed by the user.
    for (const auto& [isUpdate, added, isKeyRotation, expected] : previews) {
        // The full permission list holds lastFm in every row, so an answer drawn from it instead
        // of from addedPermissions would fail the last row.
        const WidgetInstallPreview preview{.id = "a",
                                           .name = "A",
                                           .version = "1.1.0",
                                           .author = "",
                                           .sourceHost = "maker.test",
                                           .permissions = {artwork, lastFm},
                                           .addedPermissions = added,
                                           .isUpdate = isUpdate,
                                           .previousVersion =
                                               isUpdate ? std::optional<std::string>("1.0.0") : std::nullopt,
                                           .isKeyRotation = isKeyRotation};
        EXPECT_EQ(WidgetUpdateConsentPolicy::mayAutoConfirm(preview), expected)
            << isUpdate << " " << added.size() << " " << isKeyRotation;
    }
}

TEST(WidgetUpdateAnnouncementTest, TellsOfFreshOffersAtMostOncePerInterval) {
    // A fixed instant keeps the rows at the edge of the interval exact, whatever the real time is.
    const Date now = Date::since1970(1'800'000'000);
    // Counted in seconds: week - 1 below is one second short of the interval.
    const double week = WidgetUpdateAnnouncementPolicy::minimumInterval;
    const WidgetUpdateDecision a130{"a", Case::UpdateAvailable{offer("a", "1.3.0")}};
    const WidgetUpdateDecision b200{"b", Case::KeyRotation{offer("b", "2.0.0")}};
    // Statuses that carry no offer. The first also stands in front of real offers in a later row,
    // where it must be skipped.
    const std::vector<WidgetUpdateDecision> silentOnes = {
        {"c", Case::Blocked{"9.0"}}, {"d", Case::UpToDate{}}, {"e", Case::NotListed{}}};
    struct AnnouncementCase {
        std::string label;
        std::vector<WidgetUpdateDecision> decisions;
        Versions announced;
        // Empty when nothing was announced before, and then no interval has to pass.
        std::optional<Date> last;
        // The ids to tell of, then the new record of announced versions. With "a" already
        // announced at 1.3.0 and "b" new at 2.0.0, the ids are {"b"} but the record holds both.
        std::optional<WidgetUpdateAnnouncement> expected;
    };
    // An offer is told when the record has no version for its widget or an older one; the same
    // version stays silent however long ago it was announced. The interval is inclusive: now -
    // week passes, and a last time of now + 60 counts as too recent. Two offers of one widget give
    // its id twice, while the record keeps the later version, 1.4.0.
    const std::vector<AnnouncementCase> cases = {
        {"no offers", silentOnes, {}, std::nullopt, std::nullopt},
        {"announced at that version, long ago", {a130}, {{"a", "1.3.0"}}, now - 100 * week, std::nullopt},
        {"a newer version",
         {a130},
         {{"a", "1.2.0"}},
         std::nullopt,
         WidgetUpdateAnnouncement{{"a"}, {{"a", "1.3.0"}}}},
        {"a rotation beside an announced update",
         {silentOnes[0], a130, b200},
         {{"a", "1.3.0"}},
         std::nullopt,
         WidgetUpdateAnnouncement{{"b"}, {{"a", "1.3.0"}, {"b", "2.0.0"}}}},
        {"a second short of the interval", {a130}, {}, now - (week - 1), std::nullopt},
        {"exactly the interval", {a130}, {}, now - week, WidgetUpdateAnnouncement{{"a"}, {{"a", "1.3.0"}}}},
        {"a last announcement in the future", {a130}, {}, now + 60, std::nullopt},
        {"two offers of one widget",
         {a130, {"a", Case::UpdateAvailable{offer("a", "1.4.0")}}},
         {},
         std::nullopt,
         WidgetUpdateAnnouncement{{"a", "a"}, {{"a", "1.4.0"}}}},
    };
    for (const AnnouncementCase& announcementCase : cases)
        EXPECT_EQ(WidgetUpdateAnnouncementPolicy::announcement(
                      announcementCase.decisions, announcementCase.announced, announcementCase.last, now),
                  announcementCase.expected)
            << announcementCase.label;
    // Exactly ten seconds have passed and the last argument asks for ten, so the bound is
    // inclusive for a given interval too.
    EXPECT_TRUE(WidgetUpdateAnnouncementPolicy::announcement({a130}, {}, now - 10, now, 10))
        << "its own interval";

    // Pruning keeps a widget only while it has an offer, and keeps the recorded version, not the
    // offered one: "a" stays at 1.0.0 although 1.3.0 is on offer. "b" and "c" drop out, so a later
    // offer for them counts as new.
    const Versions record = {{"a", "1.0.0"}, {"b", "2.0.0"}, {"c", "1.0.0"}};
    EXPECT_EQ(WidgetUpdateAnnouncementPolicy::prunedAnnouncedVersions(
                  record, {a130, {"b", Case::UpToDate{}}, {"c", Case::Blocked{"9.0"}}}),
              (Versions{{"a", "1.0.0"}}));
    // A rotation is an offer here as well. "a" and "c" go because no decision names them.
    EXPECT_EQ(WidgetUpdateAnnouncementPolicy::prunedAnnouncedVersions(record, {b200}),
              (Versions{{"b", "2.0.0"}}));
    EXPECT_TRUE(WidgetUpdateAnnouncementPolicy::prunedAnnouncedVersions(record, {}).empty());
}

TEST(WidgetUpdateApplyTest, AnEntryBecomesTheRequestOfTheAppsLineAndWhatItPromises) {
    // Id and slug differ, so a mix-up would show: the addresses and the request use "clock", the
    // expectation "pl.example.clock".
    const WidgetUpdateFeedEntry entry{.id = "pl.example.clock",
                                      .slug = "clock",
                                      .version = "1.2.0",
                                      .sha256 = "AB12",
                                      .authorPublicKey = "key=",
                                      .signature = "sig=",
                                      .permissions = {artwork},
                                      .minLyrewaveVersion = "4.0",
                                      .releaseNotes = {},
                                      .official = true,
                                      .updated = "2026-01-02"};
    const std::string latest = "https://maker.test/widgets/clock/clock.lyrpak.zip";
    const std::string release = "https://maker.test/widgets/releases/clock/1.2.0/clock.lyrpak.zip";
    // No app version, or one before 4.1.0 such as 4.0.9, leads to the latest package; 4.1.0 and
    // later lead to the path that contains the entry's own 1.2.0. A version that is given but
    // unreadable, like "4.1", yields no request rather than falling back to the latest.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        {std::nullopt, latest}, {"4.0.9", latest},     {"4.1.0", release},
        {"5.0.0", release},     {"4.1", std::nullopt}, {"beta", std::nullopt},
    };
    for (const auto& [appVersion, address] : cases) {
        const auto made = WidgetUpdateApply::installRequest(entry, "https://maker.test", appVersion);
        // Presence is compared first, so that a row expecting nothing ends at the continue and an
        // empty result is never dereferenced.
        ASSERT_EQ(made.has_value(), address.has_value()) << appVersion.value_or("none");
        if (!made)
            continue;
        EXPECT_EQ(made->first, (WidgetInstallRequest{"clock", *address, "maker.test"}));
        // These values come from the entry and not from the address, so they are the same for both
        // kinds of address.
        EXPECT_EQ(made->second,
                  (WidgetDownloadExpectation{"AB12", "sig=", "key=", "pl.example.clock", "1.2.0"}));
    }

    // What the address builders refuse gives nothing either.
    WidgetUpdateFeedEntry odd = entry;
    // The leading zero makes this no valid version. That matters only where the address contains
    // it: app 4.1.0 gets nothing, while 4.0.0 still gets its request.
    odd.version = "01.2.0";
    EXPECT_FALSE(WidgetUpdateApply::installRequest(odd, "https://maker.test", "4.1.0"));
    EXPECT_TRUE(WidgetUpdateApply::installRequest(odd, "https://maker.test", "4.0.0"))
        << "the latest has no version";
    // The version is still the odd one, but the check above passed with it at 4.0.0, so this
    // refusal is due to the slug, whose "../" would lead out of the widget's folder.
    odd.slug = "../clock";
    EXPECT_FALSE(WidgetUpdateApply::installRequest(odd, "https://maker.test", "4.0.0"));
}

} // namespace
} // namespace lyrewave::test
