/*
 * Checks how a widget's position is remembered for a given set of screens and turned back into a
 * window origin. A placement holds fractions of a screen, a table maps setup keys to placements,
 * and recording or marking gives back a table that the tests feed into the next call. The record
 * modes decide which existing entries may be overwritten. Coordinates grow upward here, so a
 * window's top edge is its y plus its height.
 */
#include "LyrewaveKit/Family/DisplayGeometry/DisplayGeometry.h"
#include "LyrewaveKit/Widget/Placement/WidgetDisplaySetupPlacement.h"
#include "LyrewaveKit/Widget/Placement/WidgetVisibilityPreference.h"
#include "Platform/Coding/Coding.h"

#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave::test {
namespace {

using enum WidgetPlacementRecordMode;
namespace Placement = WidgetDisplaySetupPlacement;

DisplaySetupKey key(std::string text) {
    return DisplaySetupKey(std::move(text));
}

// Leaves setByUser and lastUsedAt unset, so a test that finds either in a table knows that record
// or markUsed put it there.
WidgetSetupPlacement at(double x, Date recorded = Date::since2001(100)) {
    return {.displayId = "A",
            .x = x,
            .y = 0.5,
            .recordedAt = recorded,
            .space = WidgetPlacementSpace::screenFrame};
}

const PlacementScreen screen = {.id = "A", .frame = {0, 0, 1000, 800}, .visibleFrame = {0, 0, 1000, 760}};

TEST(DisplaySetupKey, SortsAndJoinsTheScreenIds) {
    // Ids sort by their bytes, so "Z" precedes "z" and "é" comes last, and two equal ids both stay
    // in the key.
    const std::pair<std::vector<std::string>, std::string_view> cases[] = {
        {{"B", "A"}, "A+B"}, {{"A", "B"}, "A+B"},        {{"A"}, "A"}, {{}, ""},
        {{"A", "A"}, "A+A"}, {{"é", "z", "Z"}, "Z+z+é"},
    };
    for (const auto& [ids, raw] : cases)
        EXPECT_EQ(DisplaySetupKey(ids).rawValue, raw) << raw;
    EXPECT_LT(key("A+B"), key("B"));
}

TEST(WidgetPlacementRecordMode, DecidesWhetherAnEntryIsWritten) {
    const WidgetPlacementTable empty;
    // An entry given neither a recording date nor a space stands for the old format, the kind that
    // convertingLegacy replaces.
    const WidgetPlacementTable legacy = {{key("S"), {.displayId = "A", .x = 0.1}}};
    const WidgetPlacementTable automaticTable = Placement::record(at(0.2), key("S"), {}, automatic);
    const WidgetPlacementTable byUser = Placement::record(at(0.3), key("S"), automaticTable, user);

    EXPECT_EQ(automaticTable.at(key("S")).setByUser, std::nullopt);
    EXPECT_EQ(byUser.at(key("S")).setByUser, true);
    EXPECT_EQ(byUser.at(key("S")).x, 0.3);
    // A user's entry withstands keepingInPlace, while an automatic one is replaced: x goes from
    // 0.2 to 0.4. The automatic mode leaves an existing automatic entry alone, and
    // convertingLegacy touches neither a current entry nor an empty table.
    EXPECT_EQ(Placement::record(at(0.4), key("S"), byUser, keepingInPlace), byUser);
    EXPECT_EQ(Placement::record(at(0.4), key("S"), automaticTable, keepingInPlace).at(key("S")).x, 0.4);
    EXPECT_EQ(Placement::record(at(0.4), key("S"), automaticTable, automatic), automaticTable);
    EXPECT_EQ(Placement::record(at(0.4), key("S"), automaticTable, convertingLegacy), automaticTable);
    EXPECT_EQ(Placement::record(at(0.4), key("S"), empty, convertingLegacy), empty);

    // Converting drops the user mark even when the incoming placement carries it; x still changes
    // from 0.1 to 0.5.
    WidgetSetupPlacement fromUser = at(0.5);
    fromUser.setByUser = true;
    const auto converted = Placement::record(fromUser, key("S"), legacy, convertingLegacy).at(key("S"));
    EXPECT_EQ(converted.x, 0.5);
    EXPECT_EQ(converted.setByUser, std::nullopt);
}

TEST(WidgetPlacementRecordMode, NeverStoresAFractionThatIsNotFinite) {
    const WidgetPlacementTable table = Placement::record(at(0.2), key("S"), {}, user);
    for (const double bad : {double(NAN), double(INFINITY), -double(INFINITY)}) {
        WidgetSetupPlacement placement = at(bad);
        EXPECT_EQ(Placement::record(placement, key("T"), table, user), table) << bad;
        placement = at(0.1);
        placement.y = bad;
        EXPECT_EQ(Placement::record(placement, key("T"), table, automatic), table) << bad;
    }
    // A window of no size, the usual source of such fractions, gives finite ones.
    const auto made = WidgetSetupPlacement::make(screen, {-30, 900}, {0, 0}, Date::since2001(1));
    EXPECT_TRUE(std::isfinite(made.x) && std::isfinite(made.y));
    // Two entries mean the new one was accepted; a fraction that was not finite would have left
    // the count at one.
    EXPECT_EQ(Placement::record(made, key("T"), table, user).size(), 2u);
}

TEST(WidgetDisplaySetupPlacement, PrunesToTheEightUsedMostRecently) {
    WidgetPlacementTable table;
    for (int index = 0; index < 8; ++index)
        table = Placement::record(at(0, Date::since2001(100 + index)), key("S" + std::to_string(index)),
                                  table, automatic);
    // S0 is oldest by record, but used last; S1 and S2 tie as oldest then.
    table = Placement::markUsed(key("S0"), Date::since2001(500), table);
    table = Placement::markUsed(key("S1"), Date::since2001(102), table);
    EXPECT_EQ(table.at(key("S1")).lastUsedAt, Date::since2001(102));
    EXPECT_EQ(Placement::markUsed(key("none"), Date::since2001(900), table), table);

    // A ninth entry forces one out. By last activity S0 has 500, S1 and S2 both have 102 and S9
    // has 200, so the tie decides, and here S2 goes.
    const WidgetPlacementTable pruned =
        Placement::record(at(0, Date::since2001(200)), key("S9"), table, automatic);
    ASSERT_EQ(pruned.size(), 8u);
    EXPECT_TRUE(pruned.contains(key("S0")));
    EXPECT_TRUE(pruned.contains(key("S1")));
    EXPECT_FALSE(pruned.contains(key("S2")));
    EXPECT_TRUE(pruned.contains(key("S9")));

    // A record used before it was recorded counts by its recording.
    WidgetSetupPlacement early = at(0, Date::since2001(300));
    early.lastUsedAt = Date::since2001(50);
    EXPECT_EQ(early.lastActivity(), Date::since2001(300));
}

TEST(WidgetSetupPlacement, ComesBackWhereTheWindowWas) {
    // Hanging 30 points past the right edge.
    const auto overhang = WidgetSetupPlacement::make(screen, {830, 100}, {200, 100}, Date::since2001(0));
    // A window 200 wide has 800 points of free width, so 830 lies beyond the last position that
    // fits, and the overhang must survive the round trip unclamped.
    EXPECT_EQ(overhang.origin(screen, {200, 100}), (Point{830, 100}));

    WidgetSetupPlacement legacy = {.displayId = "A", .x = 2, .y = -1};
    // Fractions of 2 and -1 are pulled back to the edges, giving 800 and 0. A window larger than
    // the screen has no free space and lands at the screen's origin.
    EXPECT_EQ(legacy.origin(screen, {200, 100}), (Point{800, 0}));
    EXPECT_EQ(legacy.origin(screen, {1200, 900}), (Point{0, 0}));
    legacy.space = WidgetPlacementSpace::visibleFrame;
    EXPECT_EQ(legacy.origin(screen, {200, 100}), (Point{800, 0}));

    // Growing from 200 to 300 high keeps the top edge.
    const auto placed = WidgetSetupPlacement::make(screen, {100, 400}, {200, 200}, Date::since2001(0));
    const auto grown = Placement::resized(placed, {200, 200}, {200, 300}, screen);
    EXPECT_EQ(grown.origin(screen, {200, 300}), (Point{100, 300}));
    // Half of the free height 760 - 200 is 280, which puts the top edge at 480; at 300 high the
    // origin becomes 480 - 300 = 180.
    const auto inVisible =
        Placement::resized({.x = 0, .y = 0.5}, {200, 200}, {200, 300}, Rect{0, 0, 1000, 760});
    EXPECT_EQ(clampedOrigin(inVisible.point(), {200, 300}, {0, 0, 1000, 760}), (Point{0, 180}));
}

TEST(WidgetSetupPlacement, CodesWithItsFieldNamesAndRefusesAnUnknownSpace) {
    const WidgetPlacementTable table = {{key("A+B"),
                                         {.displayId = "A",
                                          .x = 1,
                                          .y = 0.25,
                                          .recordedAt = Date::since2001(10),
                                          .space = WidgetPlacementSpace::screenFrame,
                                          .setByUser = true}}};
    const Bytes json = JsonEncoder().encode(table);
    // Members come out in alphabetical order, the date as seconds since 2001, and the unset
    // lastUsedAt is left out. Renaming a field changes this text.
    EXPECT_EQ(
        asText(json),
        R"({"A+B":{"displayId":"A","recordedAt":10,"setByUser":true,"space":"screenFrame","x":1,"y":0.25}})");
    EXPECT_EQ(JsonDecoder().decode<WidgetPlacementTable>(json), table);

    // An unknown space, a missing y and a number written as text each make the whole decode fail,
    // rather than yield a table without the entry.
    const std::string_view bad[] = {
        R"({"S":{"displayId":"A","x":1,"y":0,"recordedAt":1,"space":"elsewhere"}})",
        R"({"S":{"displayId":"A","x":1,"recordedAt":1}})",
        R"({"S":{"displayId":"A","x":"1","y":0,"recordedAt":1}})",
    };
    for (const std::string_view text : bad)
        EXPECT_EQ(JsonDecoder().tryDecode<WidgetPlacementTable>(asBytes(text)), std::nullopt) << text;
}

TEST(WidgetVisibilityPreference, HasTwoRawTexts) {
    EXPECT_EQ(rawValue(WidgetVisibilityPreference::always), "always");
    EXPECT_EQ(fromRawValue<WidgetVisibilityPreference>("playback"), WidgetVisibilityPreference::playback);
    EXPECT_EQ(fromRawValue<WidgetVisibilityPreference>("Always"), std::nullopt);
    EXPECT_EQ(allCases<WidgetVisibilityPreference>().size(), 2u);
}

} // namespace
} // namespace lyrewave::test
