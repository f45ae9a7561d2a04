/*
 * Checks the settings that the programs share: how values are stored in the suite, what is read
 * when a stored value has the wrong form, and which writes post a notification. Most tests write
 * through SharedDefaults and inspect the raw suite beneath it, or plant raw values and read them
 * through SharedDefaults. Posts go into a list in place of the notification center, except in the
 * last test, which uses the shared instance. Some tests build a second object without a suite,
 * where nothing can be stored but certain setters still post.
 */
#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <future>

namespace lyrewave::test {
namespace {

namespace Key = SharedDefaultsKey;
using testing::ElementsAre;

// Gives the full name of a notification as the setters post it.
std::string notice(std::string_view event) {
    return "pl.brindlemoss.Lyrewave." + std::string(event);
}

// Two views of one store: the suite for raw access, and the object under test on top of it. The
// order of the members matters, since they are initialized as declared: the last one is built from
// the suite, and its callback appends to the list.
class SharedDefaultsTest : public testing::Test {
protected:
    Defaults suite = *Defaults::domain(SharedDefaults::suiteName);
    // Names in the order of posting, gathered from all the writes of a test, so a test clears it
    // before checking a later step alone.
    std::vector<std::string> posted;
    SharedDefaults defaults{suite, [this](std::string_view name) { posted.emplace_back(name); }};

    // The key must hold data when this is called, because the result is dereferenced without a
    // check.
    std::string stored(std::string_view key) const { return std::string(asText(*suite.data(key))); }
    // Goes past SharedDefaults, so it can store malformed records and adds nothing to the list of
    // posts.
    void storeJson(std::string_view key, std::string_view json) { suite.set(key, toBytes(json)); }
};

TEST_F(SharedDefaultsTest, ReadsAWrongKindAsTheAbsentValue) {
    // Only an integer that names a level counts. The number 7, the text "0" and the real 0.0 all
    // read like a missing key, although 0 itself means desktop.
    const std::pair<std::optional<PropertyList>, WidgetWindowLevel> levels[] = {
        {std::nullopt, WidgetWindowLevel::normal}, {0, WidgetWindowLevel::desktop},
        {2, WidgetWindowLevel::floating},          {7, WidgetWindowLevel::normal},
        {"0", WidgetWindowLevel::normal},          {0.0, WidgetWindowLevel::normal},
    };
    for (const auto& [value, level] : levels) {
        if (value)
            suite.set(Key::widgetWindowLevel, *value);
        else
            suite.remove(Key::widgetWindowLevel);
        EXPECT_EQ(defaults.widgetWindowLevel(), level);
    }

    // No conversion between kinds: the integer 1 is not taken for true, nor a whole number for the
    // real that the setter below stores.
    suite.set(Key::widgetEnabled, 1);
    suite.set(Key::motionArtworkDisabledUntil, 1'700'000'000);
    suite.set(Key::widgetUpdatesLastCheckedAt, 5.0);
    // A single element that is not text empties the whole list here; the list of signed ids
    // further down just drops such elements.
    suite.set(Key::activeWidgetIds, PropertyList::Array{"a", 2});
    suite.set(Key::widgetUnderConstruction, true);
    EXPECT_FALSE(defaults.widgetEnabled());
    EXPECT_EQ(defaults.motionArtworkDisabledUntil(), std::nullopt);
    EXPECT_EQ(defaults.widgetUpdatesLastCheckedAt(), std::nullopt);
    EXPECT_TRUE(defaults.activeWidgetIds().empty());
    EXPECT_EQ(defaults.widgetUnderConstruction(), std::nullopt);

    defaults.setMotionArtworkDisabledUntil(1'700'000'000.5);
    EXPECT_EQ(defaults.motionArtworkDisabledUntil(), 1'700'000'000.5);
    defaults.setWidgetUnderConstruction("w");
    EXPECT_EQ(defaults.widgetUnderConstruction(), "w");
    // Empty text removes the key instead of being stored.
    defaults.setWidgetUnderConstruction("");
    EXPECT_EQ(suite.object(Key::widgetUnderConstruction), std::nullopt);
}

TEST_F(SharedDefaultsTest, PostsOnEveryWriteOrOnlyOnAChange) {
    // An absent value already reads as false, so this write changes nothing and posts nothing. Of
    // the two writes of true, only the first posts.
    defaults.setWidgetEnabled(false);
    defaults.setWidgetEnabled(true);
    defaults.setWidgetEnabled(true);
    // This setting posts on each write, changed or not, so two equal writes give two notices.
    defaults.setDockEnabled(false);
    defaults.setDockEnabled(false);
    defaults.setLockScreenEnabled(true);
    defaults.requestLockScreenRemoval("install-1");
    // A request without a target is still a request: the flag stays set and the target of the
    // previous request is removed.
    defaults.requestLockScreenRemoval(std::nullopt);
    EXPECT_THAT(posted, ElementsAre(notice("widgetEnabledChanged"), notice("dockEnabledChanged"),
                                    notice("dockEnabledChanged"), notice("lockScreenConfigurationChanged"),
                                    notice("lockScreenConfigurationChanged"),
                                    notice("lockScreenConfigurationChanged")));
    EXPECT_TRUE(defaults.lockScreenRemovalRequested());
    EXPECT_EQ(defaults.lockScreenRemovalTargetInstallID(), std::nullopt);

    defaults.requestLockScreenRemoval("install-2");
    posted.clear();
    // Clears both the flag and the target. The list was emptied just before, so a post from here
    // would show.
    defaults.clearLockScreenRemovalSilently();
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(defaults.lockScreenRemovalRequested());
    EXPECT_EQ(defaults.lockScreenRemovalTargetInstallID(), std::nullopt);
}

TEST_F(SharedDefaultsTest, KeepsTheActiveListInOrder) {
    defaults.setActiveWidgetIds({"b", "a", "b"});
    // Already in the list, so nothing is added and the order stays, yet the call still posts: it
    // is one of the four counted below.
    defaults.activateWidget("a");
    EXPECT_THAT(defaults.activeWidgetIds(), ElementsAre("b", "a", "b"));
    defaults.activateWidget("c");
    // Removes both copies of "b", which leaves "a" and then the appended "c".
    defaults.deactivateWidget("b");
    EXPECT_THAT(defaults.activeWidgetIds(), ElementsAre("a", "c"));
    EXPECT_TRUE(defaults.isWidgetActive("c"));
    EXPECT_EQ(posted.size(), 4u);

    // An edit that returns nothing is kept; the tests of bool results follow in the next case.
    defaults.change(SharedSettings::widgetStackOrder,
                    [](std::vector<std::string>& order) { order.push_back("front"); });
    // Starts from the absent value, false, and so turns the setting on.
    defaults.change(WidgetLibrarySettings::widgetEnabled, [](bool& enabled) { enabled = !enabled; });
    EXPECT_THAT(defaults.widgetStackOrder(), ElementsAre("front"));
    EXPECT_TRUE(defaults.widgetEnabled());
    EXPECT_EQ(posted.back(), notice("widgetEnabledChanged"));
}

TEST_F(SharedDefaultsTest, AChangeInPlaceFollowsTheSettersRules) {
    // Posted on change: an edit that leaves the value as it was writes and posts nothing, whatever it says.
    defaults.setWidgetEnabled(true);
    defaults.setLockScreenEnabled(true);
    posted.clear();
    // Returning true asks for the write, but the value is the same as before, and this setting
    // posts only on a change.
    defaults.change(WidgetLibrarySettings::widgetEnabled, [](bool& on) {
        on = true;
        return true;
    });
    // Returning false discards the edit: the stored value stays true, and no notice goes out
    // although this setting posts even on unchanged writes.
    defaults.change(LockScreenSettings::enabled, [](bool& on) {
        on = false;
        return false;
    });
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(defaults.lockScreenEnabled());
    // The same edit without a result is written and posted.
    defaults.change(LockScreenSettings::enabled, [](bool& on) { on = false; });
    EXPECT_EQ(suite.boolean(Key::lockScreenEnabled), false);
    EXPECT_THAT(posted, ElementsAre(notice("lockScreenConfigurationChanged")));

    // Without the suite, as the setter does: a change from the absent value.
    posted.clear();
    SharedDefaults unavailable(std::nullopt, [this](std::string_view name) { posted.emplace_back(name); });
    // Nothing is stored, so each edit starts from false again: this one leaves it there and is
    // silent, the next one changes it and posts.
    unavailable.change(WidgetLibrarySettings::widgetEnabled, [](bool& on) { on = false; });
    unavailable.change(WidgetLibrarySettings::widgetEnabled, [](bool& on) { on = true; });
    unavailable.change(LockScreenSettings::enabled, [](bool& on) { on = true; });
    // Without the suite the dock's notice goes out even when the edit returns false, while the
    // lock screen's setting above posts nothing.
    unavailable.change(SharedSettings::dockEnabled, [](bool&) { return false; });
    EXPECT_THAT(posted, ElementsAre(notice("widgetEnabledChanged"), notice("dockEnabledChanged")));
}

TEST_F(SharedDefaultsTest, FiltersTablesOfTextAsEachKeyRequires) {
    // One entry is text and the other a number. The author keys keep the good entry, whereas the
    // announced versions reject the whole table.
    const PropertyList mixed = PropertyList::Dictionary{{"w1", "key1"}, {"w2", 2}};
    suite.set(Key::widgetAuthorKeys, mixed);
    suite.set(Key::widgetUpdatesAnnouncedVersions, mixed);
    suite.set(Key::widgetSignedIds, PropertyList::Array{"w1", 3, "w2"});
    EXPECT_EQ(defaults.widgetAuthorKeys(), (std::map<std::string, std::string>{{"w1", "key1"}}));
    EXPECT_TRUE(defaults.widgetUpdatesAnnouncedVersions().empty());
    EXPECT_THAT(defaults.widgetSignedIds(), ElementsAre("w1", "w2"));

    // The value comes first and the widget second. An empty key is ignored and leaves "key1" in
    // place; removing one takes std::nullopt, as below.
    defaults.setWidgetAuthorKey("", "w1");
    EXPECT_EQ(defaults.widgetAuthorKey("w1"), "key1");
    defaults.setWidgetAuthorKey("key3", "w3");
    defaults.setWidgetAuthorKey(std::nullopt, "w1");
    EXPECT_EQ(defaults.widgetAuthorKeys(), (std::map<std::string, std::string>{{"w3", "key3"}}));

    defaults.setWidgetUpdatesAnnouncedVersions({{"w", "1.0.0"}});
    EXPECT_EQ(defaults.widgetUpdatesAnnouncedVersions().at("w"), "1.0.0");
    // An empty table removes the key, so nothing is left in the suite.
    defaults.setWidgetUpdatesAnnouncedVersions({});
    EXPECT_EQ(suite.object(Key::widgetUpdatesAnnouncedVersions), std::nullopt);

    // Here empty text is a value like others and is kept, unlike an empty author key.
    defaults.setWidgetSkippedVersion("", "w");
    EXPECT_EQ(defaults.widgetSkippedVersion("w"), "");
    // "w2" is already listed and is not added twice; "w4" goes to the end.
    defaults.setWidgetWasSigned("w2");
    defaults.setWidgetWasSigned("w4");
    EXPECT_THAT(defaults.widgetSignedIds(), ElementsAre("w1", "w2", "w4"));
}

TEST_F(SharedDefaultsTest, WithoutTheSuiteOnlySomeSettersStillPost) {
    // Of these seven calls three post. The lock screen, the window state and the card shadow stay
    // silent without a suite, and turning widgets off is no change from the absent value.
    SharedDefaults unavailable(std::nullopt, [this](std::string_view name) { posted.emplace_back(name); });
    unavailable.setDockEnabled(true);
    unavailable.setLockScreenEnabled(true);
    unavailable.setWidgetEnabled(false);
    unavailable.setWidgetEnabled(true);
    unavailable.activateWidget("w");
    unavailable.resetWidgetWindowState("w");
    unavailable.setCardShadowOn(true, "w");
    EXPECT_THAT(posted, ElementsAre(notice("dockEnabledChanged"), notice("widgetEnabledChanged"),
                                    notice("activeWidgetsChanged")));
    // The two absent values differ: normal for the overall level, desktop for a single widget.
    EXPECT_EQ(unavailable.widgetWindowLevel(), WidgetWindowLevel::normal);
    EXPECT_EQ(unavailable.widgetWindowLevel("w"), WidgetWindowLevel::desktop);
    EXPECT_FALSE(unavailable.defaults());
    EXPECT_EQ(SharedDefaults::shared().defaults()->name(), SharedDefaults::suiteName);
}

TEST_F(SharedDefaultsTest, KeepsPerWidgetRecordsInTheirJsonForms) {
    // The record carries the manifest version that the size was set for, so a question for another
    // version finds nothing. Keys are written in sorted order.
    defaults.setWidgetSize(Size{200.5, 100}, "w", "1.0.0");
    EXPECT_EQ(stored(Key::widgetSizes), R"({"w":{"height":100,"manifestVersion":"1.0.0","width":200.5}})");
    EXPECT_EQ(defaults.widgetSize("w", "1.0.0"), (Size{200.5, 100}));
    EXPECT_EQ(defaults.widgetSize("w", "1.0.1"), std::nullopt);

    defaults.setWidgetPosition(Point{0.25, 1}, "w", "1");
    // Removing the last entry leaves an empty object under the key, not a missing key.
    defaults.setWidgetPosition(std::nullopt, "w", "1");
    EXPECT_EQ(stored(Key::widgetPositions), "{}");

    EXPECT_EQ(defaults.widgetWindowLevel("w"), WidgetWindowLevel::desktop);
    defaults.setWidgetWindowLevel(WidgetWindowLevel::floating, "w");
    EXPECT_EQ(defaults.widgetWindowLevel("w"), WidgetWindowLevel::floating);

    // Stored as a sorted set: adding "b", "a" and "a" again gives just "a" and "b".
    defaults.setMotionArtworkTurnedOff(true, "b");
    defaults.setMotionArtworkTurnedOff(true, "a");
    defaults.setMotionArtworkTurnedOff(true, "a");
    EXPECT_EQ(stored(Key::widgetMotionArtworkTurnedOff), R"(["a","b"])");
    defaults.setMotionArtworkTurnedOff(false, "b");
    EXPECT_FALSE(defaults.isMotionArtworkTurnedOff("b"));

    // An unknown word drops its own entry only; "a" stays readable beside it.
    storeJson(Key::widgetVisibilityOverrides, R"({"a":"always","b":"sometimes"})");
    EXPECT_EQ(defaults.widgetVisibilityOverrides().size(), 1u);
    EXPECT_EQ(defaults.widgetVisibilityOverride("b"), std::nullopt);
    defaults.setWidgetVisibilityOverride(WidgetVisibilityPreference::playback, "c");
    EXPECT_EQ(defaults.widgetVisibilityOverride("c"), WidgetVisibilityPreference::playback);
}

TEST_F(SharedDefaultsTest, StoresPlacementsOnlyWhenTheyChangeAndNeverANonFiniteOne) {
    const DisplaySetupKey setup{"A"};
    const WidgetSetupPlacement placement = {
        .displayId = "A", .x = 0.5, .y = 1, .recordedAt = Date::since2001(7)};
    // The mode shows in the stored record: an automatic placement has no setByUser, while one by
    // the user has it as true.
    defaults.recordWidgetPlacement(placement, "w", setup, WidgetPlacementRecordMode::automatic);
    defaults.recordWidgetPlacement(placement, "v", setup, WidgetPlacementRecordMode::user);
    const std::string before = stored(Key::widgetSetupPlacements);
    // Widgets are written in sorted order, "v" before "w" although "w" came first, and fields
    // without a value are left out.
    EXPECT_EQ(before, R"({"v":{"A":{"displayId":"A","recordedAt":7,"setByUser":true,"x":0.5,"y":1}},)"
                      R"("w":{"A":{"displayId":"A","recordedAt":7,"x":0.5,"y":1}}})");

    // The four calls that follow must leave the stored text exactly as it is: a new record with a
    // NaN, a repeat of a known placement, an edit that makes a coordinate infinite, and an edit
    // that does nothing.
    WidgetSetupPlacement broken = placement;
    broken.x = NAN;
    defaults.recordWidgetPlacement(broken, "x", setup, WidgetPlacementRecordMode::user);
    defaults.recordWidgetPlacement(placement, "w", setup, WidgetPlacementRecordMode::automatic);
    defaults.updateExistingWidgetPlacement("w", setup,
                                           [](WidgetSetupPlacement& entry) { entry.y = INFINITY; });
    defaults.updateExistingWidgetPlacement("w", setup, [](WidgetSetupPlacement&) {});
    EXPECT_EQ(stored(Key::widgetSetupPlacements), before);
    EXPECT_EQ(defaults.widgetSetupPlacements("v").size(), 1u);

    // Sets only the time of last use on an entry that exists; recordedAt is a separate field.
    defaults.markWidgetPlacementUsed("w", setup, Date::since2001(9));
    EXPECT_EQ(defaults.widgetSetupPlacements("w").at(setup).lastUsedAt, Date::since2001(9));
    bool called = false;
    // There is no entry for setup "B", so the edit is not called and no entry is made for it.
    defaults.updateExistingWidgetPlacement("w", DisplaySetupKey{"B"},
                                           [&](WidgetSetupPlacement&) { called = true; });
    EXPECT_FALSE(called);
    defaults.removeWidgetSetupPlacements("w");
    EXPECT_TRUE(defaults.widgetSetupPlacements("w").empty());
}

TEST_F(SharedDefaultsTest, AChangeInPlaceMayUseTheDefaultsItself) {
    const DisplaySetupKey setup{"A"};
    WidgetSetupPlacement placement;
    placement.displayId = "A";
    placement.x = 0.5;
    placement.y = 1;
    defaults.recordWidgetPlacement(placement, "w", setup, WidgetPlacementRecordMode::user);

    // Runs on another thread so that an edit which blocks on the defaults shows up as a wait that
    // times out after 20 seconds.
    auto done = std::async(std::launch::async, [&] {
        defaults.updateExistingWidgetPlacement("w", setup, [&](WidgetSetupPlacement& entry) {
            // Reads the very table being edited. It still holds 0.5 at this point, so the new
            // value is 0.25.
            entry.x = defaults.widgetSetupPlacements("w").at(setup).x / 2;
            // Writes a different key from inside the edit, which has to survive when the placement
            // is written afterwards.
            defaults.setWidgetWindowLevel(WidgetWindowLevel::floating, "w");
        });
    });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the change waits for itself";
    EXPECT_DOUBLE_EQ(defaults.widgetSetupPlacements("w").at(setup).x, 0.25);
    EXPECT_EQ(defaults.widgetWindowLevel("w"), WidgetWindowLevel::floating);
}

TEST_F(SharedDefaultsTest, ResetsOneWidgetAndLeavesUnreadableValuesAlone) {
    defaults.setWidgetPosition(Point{0.1, 0.2}, "w", "1");
    defaults.setWidgetPosition(Point{0.1, 0.2}, "other", "1");
    defaults.setWidgetWindowLevel(WidgetWindowLevel::normal, "w");
    defaults.setCardShadowOn(true, "w");
    defaults.setCardShadowOn(true, "other");
    // Planted last, because a setter for this key would replace it. The reset must not overwrite
    // what it cannot read.
    storeJson(Key::widgetSizes, "not json");
    posted.clear();

    // Takes "w" out of several tables and leaves "other" in them.
    defaults.resetWidgetWindowState("w");
    EXPECT_EQ(stored(Key::widgetSizes), "not json");
    EXPECT_TRUE(defaults.legacyWidgetPositions("w").empty());
    EXPECT_EQ(defaults.legacyWidgetPositions("other").size(), 1u);
    EXPECT_EQ(defaults.widgetWindowLevel("w"), WidgetWindowLevel::desktop);
    EXPECT_EQ(defaults.cardShadowOnWidgetIds(), std::set<std::string>{"other"});
    // The notices do not depend on what was stored: visibility, motion artwork and reduced corners
    // are announced although this test set none of them for "w".
    EXPECT_THAT(posted, ElementsAre(notice("widgetWindowLevelChanged"), notice("widgetVisibilityChanged"),
                                    notice("widgetMotionArtworkChanged"), notice("widgetCardShadowChanged"),
                                    notice("widgetReducedCornersChanged")));

    // A write of that key starts again from empty.
    defaults.setWidgetSize(Size{1, 2}, "w", "2");
    EXPECT_EQ(defaults.widgetSize("w", "2"), (Size{1, 2}));
}

TEST_F(SharedDefaultsTest, KeepsTheLastSightingInTheMessagePortsForm) {
    const LockScreenAddOnSighting sighting = {.addOnVersion = "1.2",
                                              .macOSVersion = "26.0.0",
                                              .supportsThisMacOS = true,
                                              .date = Date::since1970(1e9)};
    // The date is stored as text in whole seconds, UTC: 1e9 seconds after the start of 1970 is
    // 2001-09-09 at 01:46:40.
    defaults.setLockScreenAddOnLastSeen(sighting);
    EXPECT_THAT(stored(Key::lockScreenAddOnLastSeen), testing::HasSubstr(R"("date":"2001-09-09T01:46:40Z")"));
    EXPECT_EQ(defaults.lockScreenAddOnLastSeen(), sighting);

    LockScreenAddOnSighting fractional = sighting;
    // The half second is cut off when stored, so what comes back equals the sighting with the
    // whole second and not the one that was set.
    fractional.date = Date::since1970(1e9 + 0.5);
    defaults.setLockScreenAddOnLastSeen(fractional);
    EXPECT_EQ(defaults.lockScreenAddOnLastSeen(), sighting);

    // One field of the wrong type and the others missing make the whole record read as absent.
    storeJson(Key::lockScreenAddOnLastSeen, R"({"addOnVersion":1})");
    EXPECT_EQ(defaults.lockScreenAddOnLastSeen(), std::nullopt);
    defaults.setLockScreenAddOnLastSeen(std::nullopt);
    EXPECT_EQ(suite.object(Key::lockScreenAddOnLastSeen), std::nullopt);
}

// Keys that another component keeps in the suite, declared beside its own code as it would declare them.
namespace Chimes {
// A plain integer that reads as 5 when nothing is stored. It posts only on a change, and does so
// without a suite too.
inline const Setting<Stored::Plain<std::int64_t>> volume{
    .key = "chimeVolume",
    .absent = 5,
    .notice = SettingNotice{
        .name = "chimeVolumeChanged", .when = SettingNotice::When::onChange, .withoutDomain = true}};
// A table of text by widget, kept as JSON. With no condition given for its notice, it posts on
// each write, but not without a suite.
inline const Setting<Stored::JsonOf<WidgetRecords::ByWidget<std::string>>> sounds{
    .key = "widgetChimeSounds", .notice = SettingNotice{.name = "widgetChimeSoundsChanged"}};
} // namespace Chimes

TEST_F(SharedDefaultsTest, ServesTheKeysThatAComponentDeclaresItself) {
    EXPECT_EQ(defaults.value(Chimes::volume), 5);
    // Equal to the absent value, so there is no change: the key is not even created.
    defaults.set(Chimes::volume, 5);
    EXPECT_EQ(suite.object("chimeVolume"), std::nullopt);
    defaults.set(Chimes::volume, 8);
    // A repeat of the stored value, which is why the volume's notice appears once in the list
    // below.
    defaults.set(Chimes::volume, 8);
    EXPECT_EQ(suite.integer("chimeVolume"), 8);

    defaults.setEntry(Chimes::sounds, "w", "bell");
    defaults.setEntry(Chimes::sounds, "v", "gong");
    // Removes the entry for "v" and posts like the two writes before it, hence three notices for
    // the sounds.
    defaults.setEntry(Chimes::sounds, "v", std::nullopt);
    EXPECT_EQ(stored("widgetChimeSounds"), R"({"w":"bell"})");
    EXPECT_EQ(defaults.entry(Chimes::sounds, "w"), "bell");
    EXPECT_THAT(posted, ElementsAre("chimeVolumeChanged", "widgetChimeSoundsChanged",
                                    "widgetChimeSoundsChanged", "widgetChimeSoundsChanged"));

    storeJson("widgetChimeSounds", R"({"w":1})");
    // The stored number is not text, so the table cannot be read as declared. Forgetting a widget
    // leaves such a value as it is, even though it has an entry for "w".
    defaults.forget(Chimes::sounds, "w");
    EXPECT_EQ(stored("widgetChimeSounds"), R"({"w":1})");
    EXPECT_EQ(defaults.entry(Chimes::sounds, "w"), std::nullopt);

    // Without the suite a change is one from the absent value.
    posted.clear();
    SharedDefaults unavailable(std::nullopt, [this](std::string_view name) { posted.emplace_back(name); });
    unavailable.set(Chimes::volume, 5);
    // Differs from the absent 5 and posts, but the value is not kept: reading it below gives 5
    // again.
    unavailable.set(Chimes::volume, 6);
    unavailable.setEntry(Chimes::sounds, "w", "bell");
    EXPECT_THAT(posted, ElementsAre("chimeVolumeChanged"));
    EXPECT_EQ(unavailable.value(Chimes::volume), 5);
}

// The one case with the shared instance and its real way of posting. The observer has to exist
// before the write, since it hears only what is posted after it registers.
TEST(SharedDefaultsShared, PostsItsChangesToThePrograms) {
    int heard = 0;
    const DarwinNotificationObserver observer = DarwinNotificationCenter::shared().addObserver(
        std::string(LyrewaveDarwinNotification::dockEnabledChanged), [&] { ++heard; });
    SharedDefaults::shared().setDockEnabled(true);
    EXPECT_TRUE(SharedDefaults::shared().dockEnabled());
    EXPECT_TRUE(waitUntil([&] { return heard == 1; }));
}

} // namespace
} // namespace lyrewave::test
