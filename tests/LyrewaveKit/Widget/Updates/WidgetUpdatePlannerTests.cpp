/*
 * Pins down how the planner turns installed widget summaries and an update feed into one decision
 * per summary. Two builders make a feed entry and the offer expected from it with matching texts,
 * so a table row spells out only what differs. The first test plans one installed widget per row
 * and records the lookups of its pinned key, which checks both the status and how far the decision
 * got before it was settled. The second plans several summaries at once and checks order, repeats
 * and that passing a feed equals passing its two lists.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdatePlanner.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

namespace Case = WidgetUpdateStatusCase;
using enum WidgetPermission;

// Slug and notes are built from the id, which is copied into its own field because the later ones
// still read it. The default permission is artwork, which a120 below already holds, so a plain
// release adds no permission.
WidgetUpdateFeedEntry release(std::string id, std::string version, std::optional<std::string> minimum = {},
                              std::vector<WidgetPermission> permissions = {artwork},
                              std::string key = "keyA=") {
    return {.id = id,
            .slug = id + "-slug",
            .version = std::move(version),
            .sha256 = "00",
            .authorPublicKey = std::move(key),
            .signature = "sig=",
            .permissions = std::move(permissions),
            .minLyrewaveVersion = std::move(minimum),
            .releaseNotes = "Notes of " + id,
            .official = true,
            .updated = "2026-01-02"};
}

// An expected offer for the widget "a" alone: slug and notes repeat the texts that release("a",
// ...) builds. Change them in both builders together, or rows that expect an offer stop matching.
WidgetUpdateInfo offer(std::string from, std::string to, std::vector<WidgetPermission> added = {}) {
    return {.id = "a",
            .slug = "a-slug",
            .fromVersion = std::move(from),
            .toVersion = std::move(to),
            .addedPermissions = std::move(added),
            .releaseNotes = "Notes of a"};
}

// The order shows in rows that meet two conditions at once. A release that needs app 5.0 and also
// carries another key ends as Blocked{"5.0"}, not as a rotation, and its pinned key isn't even
// looked up.
TEST(WidgetUpdatePlannerTest, DecidesEachInstalledWidgetInTheOrderOfItsChecks) {
    struct PlanCase {
        std::string label;
        InstalledWidgetSummary installed;
        std::vector<WidgetUpdateFeedEntry> entries;
        std::vector<WidgetIncompatibleFeedEntry> incompatible;
        // Needs three numbers to count as a version: "4.1" is treated as unreadable, whereas a
        // minimum may have two, like "4.2".
        std::string app;
        // What the lookup answers. Empty means that no key is pinned, and then the entry's key
        // raises no rotation.
        std::optional<std::string> pinned;
        WidgetUpdateStatus expected;
        /// Whether the pinned key was looked up.
        bool asksForKey;
    };
    // Permissions count as added only beyond this artwork: of {love, artwork, lastFm, love} there
    // remain {love, lastFm, love}.
    const InstalledWidgetSummary a120{"a", "1.2.0", {artwork}};
    // For a release that needs 4.2, app 4.1.5 gets Blocked with the text "4.2" as the feed wrote
    // it, and app 4.2.0 gets the offer. The unreadable minimum "soon" blocks even 9.0.0, while an
    // unreadable app version blocks only where there is a minimum. An incompatible entry counts
    // only if no readable one has the id: it gives Blocked when it is newer than the installed
    // version and its minimum is unmet, otherwise NotListed.
    const std::vector<PlanCase> cases = {
        {"newer release",
         a120,
         {release("a", "1.3.0")},
         {},
         "4.1.0",
         {},
         Case::UpdateAvailable{offer("1.2.0", "1.3.0")},
         true},
        {"same release",
         {"a", "1.3.0", {}},
         {release("a", "1.3.0")},
         {},
         "4.1.0",
         {},
         Case::UpToDate{},
         false},
        {"older release",
         {"a", "1.4.0", {}},
         {release("a", "1.3.0")},
         {},
         "4.1.0",
         {},
         Case::UpToDate{},
         false},
        {"installed no version",
         {"a", "1.2", {}},
         {release("a", "1.3.0")},
         {},
         "4.1.0",
         {},
         Case::UpToDate{},
         false},
        {"release no version", a120, {release("a", "1.3.0-beta")}, {}, "4.1.0", {}, Case::UpToDate{}, false},
        {"minimum unmet, as written",
         a120,
         {release("a", "1.3.0", "4.2")},
         {},
         "4.1.5",
         {},
         Case::Blocked{"4.2"},
         false},
        {"minimum met",
         a120,
         {release("a", "1.3.0", "4.2")},
         {},
         "4.2.0",
         {},
         Case::UpdateAvailable{offer("1.2.0", "1.3.0")},
         true},
        {"minimum no version",
         a120,
         {release("a", "1.3.0", "soon")},
         {},
         "9.0.0",
         {},
         Case::Blocked{"soon"},
         false},
        {"app no version, minimum",
         a120,
         {release("a", "1.3.0", "4.0")},
         {},
         "4.1",
         {},
         Case::Blocked{"4.0"},
         false},
        {"app no version, no minimum",
         a120,
         {release("a", "1.3.0")},
         {},
         "4.1",
         {},
         Case::UpdateAvailable{offer("1.2.0", "1.3.0")},
         true},
        {"added permissions keep the feed's order and repeats",
         a120,
         {release("a", "1.3.0", {}, {love, artwork, lastFm, love})},
         {},
         "4.1.0",
         {},
         Case::UpdateAvailable{offer("1.2.0", "1.3.0", {love, lastFm, love})},
         true},
        {"another key than the pinned",
         a120,
         {release("a", "1.3.0", {}, {artwork, lastFm}, "keyB=")},
         {},
         "4.1.0",
         "keyA=",
         Case::KeyRotation{offer("1.2.0", "1.3.0", {lastFm})},
         true},
        {"the pinned key",
         a120,
         {release("a", "1.3.0")},
         {},
         "4.1.0",
         "keyA=",
         Case::UpdateAvailable{offer("1.2.0", "1.3.0")},
         true},
        {"a blocked rotation is blocked",
         a120,
         {release("a", "1.3.0", "5.0", {}, "keyB=")},
         {},
         "4.1.0",
         "keyA=",
         Case::Blocked{"5.0"},
         false},
        {"the first of two entries",
         a120,
         {release("a", "1.3.0"), release("a", "2.0.0")},
         {},
         "4.1.0",
         {},
         Case::UpdateAvailable{offer("1.2.0", "1.3.0")},
         true},
        {"unreadable entry, minimum unmet",
         {"a", "1.0.0", {}},
         {},
         {{"a", "2.0.0", "5.0"}},
         "4.3.0",
         {},
         Case::Blocked{"5.0"},
         false},
        {"unreadable entry, minimum met",
         {"a", "1.0.0", {}},
         {},
         {{"a", "2.0.0", "5.0"}},
         "5.1.0",
         {},
         Case::NotListed{},
         false},
        {"unreadable entry, not newer",
         {"a", "2.0.0", {}},
         {},
         {{"a", "2.0.0", "5.0"}},
         "4.3.0",
         {},
         Case::NotListed{},
         false},
        {"a readable entry wins over an unreadable one",
         a120,
         {release("a", "1.3.0")},
         {{"a", "2.0.0", "9.0"}},
         "4.1.0",
         {},
         Case::UpdateAvailable{offer("1.2.0", "1.3.0")},
         true},
        {"not in the feed",
         a120,
         {release("b", "9.0.0")},
         {{"c", "9.0.0", "9.0"}},
         "4.1.0",
         {},
         Case::NotListed{},
         false},
    };
    for (const PlanCase& planCase : cases) {
        // Fresh for each row, so a lookup made for one can't count for the next.
        std::vector<std::string> asked;
        const WidgetUpdatePlanner::PinnedKey pinned = [&](const std::string& widget) {
            // Noted on every call, so a second lookup of the same widget would show as a second
            // "a" and fail the comparison below.
            asked.push_back(widget);
            return planCase.pinned;
        };
        const auto decisions = WidgetUpdatePlanner::plan({planCase.installed}, planCase.entries,
                                                         planCase.incompatible, planCase.app, pinned);
        // Has to stop the test on failure, because the next check reads decisions[0].
        ASSERT_EQ(decisions.size(), 1) << planCase.label;
        // The parentheses around the braced value keep the preprocessor from splitting the macro's
        // arguments at its comma.
        EXPECT_EQ(decisions[0], (WidgetUpdateDecision{"a", planCase.expected})) << planCase.label;
        // One lookup is due when a newer release has passed the minimum check, none when the
        // versions or the minimum settled the matter earlier.
        EXPECT_EQ(asked, planCase.asksForKey ? std::vector<std::string>{"a"} : std::vector<std::string>())
            << planCase.label;
    }
}

TEST(WidgetUpdatePlannerTest, GivesOneDecisionPerSummaryForAFeedOrItsLists) {
    // "c" stands only among the incompatible entries, and "b" is listed but not installed, so "b"
    // must get no decision.
    const WidgetUpdateFeed feed{.feedVersion = 1,
                                .appLine = {},
                                .widgets = {release("a", "1.3.0"), release("b", "1.0.0")},
                                .incompatibleEntries = {{"c", "2.0.0", "9.0"}}};
    // Neither sorted nor free of repeats: the result keeps these positions and gives "a" two equal
    // decisions instead of merging them. "z" is in neither list of the feed.
    const std::vector<InstalledWidgetSummary> installed = {
        {"c", "1.0.0", {}}, {"a", "1.2.0", {artwork}}, {"z", "1.0.0", {}}, {"a", "1.2.0", {artwork}}};
    const auto noPin = [](const std::string&) { return std::optional<std::string>(); };
    const auto decisions = WidgetUpdatePlanner::plan(installed, feed, "4.1.0", noPin);
    const std::vector<WidgetUpdateDecision> expected = {
        {"c", Case::Blocked{"9.0"}},
        {"a", Case::UpdateAvailable{offer("1.2.0", "1.3.0")}},
        {"z", Case::NotListed{}},
        {"a", Case::UpdateAvailable{offer("1.2.0", "1.3.0")}},
    };
    EXPECT_EQ(decisions, expected);
    EXPECT_EQ(decisions,
              WidgetUpdatePlanner::plan(installed, feed.widgets, feed.incompatibleEntries, "4.1.0", noPin));
    // The installed widgets drive the result, so without them a feed full of entries still gives
    // nothing.
    EXPECT_TRUE(WidgetUpdatePlanner::plan({}, feed, "4.1.0", noPin).empty());
}

} // namespace
} // namespace lyrewave::test
