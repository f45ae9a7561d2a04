/*
 * Checks how a snapshot of update decisions, with the feed entries behind them, is written to
 * bytes and read back. The first test sends one decision of each kind both ways and inspects the
 * stored JSON; the second gives hand-written text to the reader. Together they fix the rule for
 * bad input: a decision that lacks its payload is dropped alone, while an unknown kind or a
 * malformed entry rejects the whole snapshot.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateCacheSnapshot.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Coding/Json.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

namespace Case = WidgetUpdateStatusCase;
using enum WidgetPermission;

// `id` fills two fields, so it is copied rather than moved.
WidgetUpdateFeedEntry entry(std::string id, std::string version, std::optional<std::string> minimum = {}) {
    return {.id = id,
            .slug = id,
            .version = std::move(version),
            .sha256 = "ab",
            .authorPublicKey = "A=",
            .signature = "S=",
            .permissions = {artwork, lastFm},
            .minLyrewaveVersion = std::move(minimum),
            .releaseNotes = {},
            .official = false,
            .updated = "2026-01-02"};
}

// Leaves out `minLyrewaveVersion` and `releaseNotes`, so entries read from it also show that both
// may be absent.
std::string entryText(std::string_view id, std::string_view version,
                      std::string_view permission = "artwork") {
    return R"({"id":")" + std::string(id) + R"(","slug":"s","version":")" + std::string(version) +
           R"(","sha256":"ab","authorPublicKey":"A=","signature":"S=","permissions":[")" +
           std::string(permission) + R"("],"official":true,"updated":"u"})";
}

// Carries no identifier; the reader takes it from the decision around it, as the comparisons with
// an info whose id is "a" show.
const std::string infoText =
    R"({"slug":"a","fromVersion":"1.0.0","toVersion":"1.1.0","addedPermissions":[]})";

TEST(WidgetUpdateCacheTest, ASnapshotSurvivesItsStoredForm) {
    // Slug and id differ here, so mixing up the two fields would break the comparison after the
    // round trip.
    const WidgetUpdateInfo info{.id = "a",
                                .slug = "a-slug",
                                .fromVersion = "1.0.0",
                                .toVersion = "1.1.0",
                                .addedPermissions = {love, lastFm},
                                .releaseNotes = "Faster"};
    WidgetUpdateInfo rotated = info;
    rotated.id = "e";
    // With notes in one info and none in the other, the round trip covers both cases.
    rotated.releaseNotes.reset();
    const WidgetUpdateCacheSnapshot snapshot{
        .decisions = {{"a", Case::UpdateAvailable{info}},
                      {"b", Case::Blocked{"5.0"}},
                      {"c", Case::UpToDate{}},
                      {"d", Case::NotListed{}},
                      {"e", Case::KeyRotation{rotated}}},
        .entries = {{"a", entry("a", "1.1.0", "4.0")}, {"e", entry("e", "2.0.0")}}};
    const auto bytes = encodeCachedSnapshot(snapshot);
    ASSERT_TRUE(bytes);
    const auto restored = decodeCachedSnapshot(bytes);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->decisions, snapshot.decisions);
    EXPECT_EQ(restored->entries, snapshot.entries);

    // Each decision stores only its kind's payload, and an info stands without its identifier.
    const Json stored = Json::parse(*bytes);
    const auto& decisions = *stored.find("decisions")->getIf<Json::Array>();
    // Keys are listed alphabetically, the order in which the parsed object yields them. Only
    // blocked has `needsAppVersion`, only the two offers have `info`, and the remaining kinds
    // store nothing beyond id and kind.
    const std::vector<std::vector<std::string>> keys = {{"id", "info", "kind"},
                                                        {"id", "kind", "needsAppVersion"},
                                                        {"id", "kind"},
                                                        {"id", "kind"},
                                                        {"id", "info", "kind"}};
    // Stops the test on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(decisions.size(), keys.size());
    for (std::size_t index = 0; index < keys.size(); ++index) {
        std::vector<std::string> present;
        for (const auto& [key, value] : *decisions[index].getIf<Json::Object>())
            present.push_back(key);
        EXPECT_EQ(present, keys[index]) << index;
    }
    EXPECT_EQ(*decisions[0].find("kind"), Json("updateAvailable"));
    EXPECT_EQ(*decisions[4].find("kind"), Json("keyRotation"));
    // `find` gives a null pointer for a missing key. The id would only repeat the decision's own,
    // and absent notes are left out rather than stored as null.
    EXPECT_EQ(decisions[0].find("info")->find("id"), nullptr);
    EXPECT_EQ(decisions[4].find("info")->find("releaseNotes"), nullptr);
    EXPECT_EQ(stored.find("entries")->getIf<Json::Array>()->size(), 2);

    WidgetUpdateCacheSnapshot unwritable = snapshot;
    // The byte 0xFF occurs in no UTF-8 text. One such field makes the encoder return nothing for
    // the whole snapshot.
    unwritable.entries.at("a").releaseNotes = "\xFF";
    EXPECT_EQ(encodeCachedSnapshot(unwritable), std::nullopt) << "text that is not UTF-8";
}

TEST(WidgetUpdateCacheTest, ReadsBothFormsStrictlyAndDropsOnlyDecisionsWithoutTheirPayload) {
    struct ReadCase {
        std::string label;
        // Nothing here means no bytes at all, as opposed to an empty text.
        std::optional<std::string> stored;
        /// Nothing: no snapshot at all.
        std::optional<std::vector<WidgetUpdateDecision>> decisions;
        // Maps the id of each surviving entry to its version.
        std::map<std::string, std::string> entryVersions;
    };
    const WidgetUpdateInfo info{"a", "a", "1.0.0", "1.1.0", {}, {}};
    // In the first case b lacks `needsAppVersion`, a lacks `info`, and k carries another kind's
    // payload, so all three go; c needs no payload, and its stray info is ignored. Kind names are
    // case-sensitive. The bare array is accepted without entries, but the object form must have
    // them. Of two entries with one id the first stays, here 1.2.0 over 1.3.0, and notes stored as
    // null read as absent.
    const std::vector<ReadCase> cases = {
        {"payloads missing",
         R"({"decisions":[{"id":"b","kind":"blocked"},{"id":"a","kind":"updateAvailable"},)"
         R"({"id":"k","kind":"keyRotation","needsAppVersion":"1"},{"id":"c","kind":"upToDate","info":)" +
             infoText + R"(}],"entries":[]})",
         std::vector<WidgetUpdateDecision>{{"c", Case::UpToDate{}}},
         {}},
        {"an unknown kind", R"({"decisions":[{"id":"a","kind":"later"}],"entries":[]})", std::nullopt, {}},
        {"a kind in another case", R"([{"id":"a","kind":"UpToDate"}])", std::nullopt, {}},
        {"no identifier", R"([{"kind":"upToDate"}])", std::nullopt, {}},
        {"the older bare array",
         R"([{"id":"a","kind":"updateAvailable","info":)" + infoText + R"(},{"id":"n","kind":"notListed"}])",
         std::vector<WidgetUpdateDecision>{{"a", Case::UpdateAvailable{info}}, {"n", Case::NotListed{}}},
         {}},
        {"an entry of an unknown permission",
         R"({"decisions":[],"entries":[)" + entryText("a", "1.0.0", "teleport") + "]}",
         std::nullopt,
         {}},
        {"an entry without its signature",
         R"({"decisions":[],"entries":[{"id":"a","version":"1.0.0","minLyrewaveVersion":"4.0"}]})",
         std::nullopt,
         {}},
        {"the first of two entries",
         R"({"decisions":[],"entries":[)" + entryText("a", "1.2.0") + "," + entryText("a", "1.3.0") + "," +
             entryText("b", "2.0.0") + "]}",
         std::vector<WidgetUpdateDecision>{},
         {{"a", "1.2.0"}, {"b", "2.0.0"}}},
        {"null release notes",
         R"({"decisions":[{"id":"a","kind":"updateAvailable","info":{"slug":"a","fromVersion":"1.0.0",)"
         R"("toVersion":"1.1.0","addedPermissions":[],"releaseNotes":null}}],"entries":[]})",
         std::vector<WidgetUpdateDecision>{{"a", Case::UpdateAvailable{info}}},
         {}},
        {"no bytes", std::nullopt, std::nullopt, {}},
        {"empty bytes", "", std::nullopt, {}},
        {"not JSON", "decisions", std::nullopt, {}},
        {"entries missing", R"({"decisions":[]})", std::nullopt, {}},
    };
    for (const ReadCase& readCase : cases) {
        // The `std::optional` keeps "no bytes" distinct from "empty bytes"; both must give no
        // snapshot.
        const auto snapshot =
            decodeCachedSnapshot(readCase.stored ? std::optional(toBytes(*readCase.stored)) : std::nullopt);
        // A mismatch ends the test here, so `readCase.decisions` is dereferenced below only when
        // it has a value.
        ASSERT_EQ(snapshot.has_value(), readCase.decisions.has_value()) << readCase.label;
        if (!snapshot)
            continue;
        EXPECT_EQ(snapshot->decisions, *readCase.decisions) << readCase.label;
        // Versions are enough to tell which of two entries with the same id was kept.
        std::map<std::string, std::string> versions;
        for (const auto& [id, stored] : snapshot->entries)
            versions.emplace(id, stored.version);
        EXPECT_EQ(versions, readCase.entryVersions) << readCase.label;
    }
}

} // namespace
} // namespace lyrewave::test
