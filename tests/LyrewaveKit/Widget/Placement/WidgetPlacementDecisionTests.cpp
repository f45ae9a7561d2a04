#include "LyrewaveKit/Widget/Placement/DisplaySignature.h"
#include "LyrewaveKit/Widget/Placement/WidgetPlacementDecision.h"

#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave::test {
namespace {

using Source = WidgetPlacementDecision::Source;
using WidgetDisplayChange::Response;
namespace Placement = WidgetDisplaySetupPlacement;

// Two screens side by side: a main one of 1000 x 800 with a 40-point bar on top, and B to its right.
const PlacementScreen main = {.id = "A",
                              .legacyId = "1",
                              .frame = {0, 0, 1000, 800},
                              .visibleFrame = {0, 0, 1000, 760},
                              .isMain = true};
const PlacementScreen side = {
    .id = "B", .legacyId = "2", .frame = {1000, 0, 800, 600}, .visibleFrame = {1000, 0, 800, 600}};
const std::vector<PlacementScreen> both = {main, side};
const DisplaySetupKey setup("A+B");
const Size size{200, 100};
const Date now = Date::since2001(5000);

WidgetSetupPlacement entry(std::string display, double x, double y, Date recorded,
                           std::optional<bool> byUser = {},
                           std::optional<WidgetPlacementSpace> space = WidgetPlacementSpace::screenFrame) {
    return {.displayId = std::move(display),
            .x = x,
            .y = y,
            .recordedAt = recorded,
            .space = space,
            .setByUser = byUser};
}

struct Inputs {
    WidgetPlacementTable entries;
    std::map<std::string, Point> legacy;
    std::optional<std::string> legacyScreenId;
    std::optional<Rect> frame;
    std::optional<std::set<std::string>> previous;
    std::vector<PlacementScreen> screens = both;
};

WidgetPlacementDecision decide(const Inputs& in) {
    return Placement::decide(setup, in.entries, in.legacy, in.legacyScreenId, in.screens, in.frame, size,
                             in.previous, now)
        .value();
}

// Well inside B, away from the entries' places.
constexpr Rect onSide{1300, 200, 200, 100};

TEST(WidgetPlacementDecision, FollowsTheRulesInTheirOrder) {
    const WidgetPlacementTable automaticOnA = {{setup, entry("A", 0.25, 0.5, Date::since2001(10))}};
    const WidgetPlacementTable userOnA = {{setup, entry("A", 0.25, 0.5, Date::since2001(10), true)}};
    const std::set<std::string> onlyB = {"B"};
    const std::set<std::string> bothIds = {"A", "B"};
    struct Case {
        const char* name;
        Inputs in;
        Source source;
        std::string display;
        Point origin;
        bool returning = false;
    };
    const Case cases[] = {
        {"user entry beats a window in place",
         {.entries = userOnA, .frame = onSide},
         Source::setupEntry,
         "A",
         {200, 350}},
        {"user entry on a returning display",
         {.entries = userOnA, .frame = onSide, .previous = onlyB},
         Source::setupEntry,
         "A",
         {200, 350},
         true},
        {"automatic entry loses to a window in place",
         {.entries = automaticOnA, .frame = onSide, .previous = bothIds},
         Source::keptInPlace,
         "B",
         {1300, 200}},
        {"automatic entry on a returning display wins",
         {.entries = automaticOnA, .frame = onSide, .previous = onlyB},
         Source::setupEntry,
         "A",
         {200, 350},
         true},
        {"automatic entry without a window", {.entries = automaticOnA}, Source::setupEntry, "A", {200, 350}},
        {"49.9 points do not count as on a screen",
         {.entries = automaticOnA, .frame = Rect{1750.1, 300, 200, 100}},
         Source::setupEntry,
         "A",
         {200, 350}},
        {"preferred legacy screen beats a window in place",
         {.legacy = {{"1", {0, 0}}, {"2", {1, 1}}}, .legacyScreenId = "2", .frame = Rect{100, 100, 200, 100}},
         Source::migratedLegacy,
         "B",
         {1600, 500}},
        {"a preferred legacy screen without a point: the window stays",
         {.legacy = {{"1", {0, 0}}}, .legacyScreenId = "2", .frame = Rect{100, 100, 200, 100}},
         Source::keptInPlace,
         "A",
         {100, 100}},
        {"any legacy position, first screen first",
         {.legacy = {{"2", {1, 1}}, {"1", {0, 0}}}},
         Source::migratedLegacy,
         "A",
         {0, 0}},
        {"legacy positions are ignored once the table has an entry",
         {.entries = {{DisplaySetupKey("C"), entry("B", 0, 0, Date::since2001(1))}},
          .legacy = {{"1", {1, 1}}}},
         Source::lastKnown,
         "B",
         {1000, 0}},
        {"the entry recorded last wins, however recently another was used",
         {.entries = {{DisplaySetupKey("B"), entry("B", 0, 0, Date::since2001(20))},
                      {DisplaySetupKey("C"),
                       [] {
                           auto used = entry("A", 1, 1, Date::since2001(10));
                           used.lastUsedAt = Date::since2001(4000);
                           return used;
                       }()}}},
         Source::lastKnown,
         "B",
         {1000, 0}},
        {"equal dates go to the smaller setup key",
         {.entries = {{DisplaySetupKey("Z"), entry("B", 0, 0, Date::since2001(20))},
                      {DisplaySetupKey("C"), entry("A", 1, 1, Date::since2001(20))}}},
         Source::lastKnown,
         "A",
         {800, 700}},
        {"entries of gone displays are skipped",
         {.entries = {{DisplaySetupKey("C"), entry("X", 0, 0, now)}}},
         Source::centeredOnMain,
         "A",
         {400, 330}},
        {"no main screen: the first is centred on",
         {.screens = {side,
                      [] {
                          auto other = main;
                          other.isMain = false;
                          return other;
                      }()}},
         Source::centeredOnMain,
         "B",
         {1300, 250}},
        {"a window hanging off stays where it is",
         {.frame = Rect{-60, 100, 200, 100}},
         Source::keptInPlace,
         "A",
         {-60, 100}},
    };
    for (const Case& c : cases) {
        const WidgetPlacementDecision decision = decide(c.in);
        EXPECT_EQ(decision.source, c.source) << c.name;
        EXPECT_EQ(decision.displayId, c.display) << c.name;
        EXPECT_NEAR(decision.origin.x, c.origin.x, 1e-9) << c.name;
        EXPECT_NEAR(decision.origin.y, c.origin.y, 1e-9) << c.name;
        EXPECT_EQ(decision.returningDisplay, c.returning) << c.name;
        if (!c.in.previous)
            EXPECT_FALSE(decision.returningDisplay) << c.name;
    }
}

TEST(WidgetPlacementDecision, RecordsWhatTheNextDecisionFinds) {
    // A fresh record reads back as the same origin, and goes in with the mode of its rule.
    const WidgetPlacementDecision kept = decide({.frame = Rect{-50, 350, 200, 100}});
    ASSERT_TRUE(kept.placementToRecord);
    EXPECT_EQ(kept.recordMode(), WidgetPlacementRecordMode::keepingInPlace);
    EXPECT_EQ(kept.placementToRecord->space, WidgetPlacementSpace::screenFrame);
    EXPECT_EQ(kept.placementToRecord->recordedAt, now);
    EXPECT_EQ(kept.placementToRecord->origin(main, size), kept.origin);
    const WidgetPlacementTable table =
        Placement::record(*kept.placementToRecord, setup, {}, kept.recordMode());
    const WidgetPlacementDecision again = decide({.entries = table});
    EXPECT_EQ(again.source, Source::setupEntry);
    EXPECT_EQ(again.origin, kept.origin);
    EXPECT_EQ(again.placementToRecord, std::nullopt);

    EXPECT_EQ(decide({}).recordMode(), WidgetPlacementRecordMode::automatic);

    // A legacy entry is placed by its visible-frame fractions and converted, keeping its date.
    const WidgetSetupPlacement legacy = entry("A", 1, 1, Date::since2001(10), {}, std::nullopt);
    const WidgetPlacementDecision converted = decide({.entries = {{setup, legacy}}});
    EXPECT_EQ(converted.origin, (Point{800, 660}));
    EXPECT_EQ(converted.recordMode(), WidgetPlacementRecordMode::convertingLegacy);
    ASSERT_TRUE(converted.placementToRecord);
    EXPECT_EQ(converted.placementToRecord->space, WidgetPlacementSpace::screenFrame);
    EXPECT_EQ(converted.placementToRecord->recordedAt, Date::since2001(10));
    EXPECT_EQ(converted.placementToRecord->lastUsedAt, now);
    const Point readBack = converted.placementToRecord->origin(main, size);
    EXPECT_NEAR(readBack.x, 800, 1e-9);
    EXPECT_NEAR(readBack.y, 660, 1e-9);

    EXPECT_EQ(Placement::decide(setup, {}, {}, {}, {}, Rect{0, 0, 10, 10}, size, {}, now), std::nullopt);
}

TEST(WidgetPlacementDecision, KeepsInPlaceOnTheScreenThatHoldsMore) {
    // 100 points on A, 100 on B: the first listed wins; 90 against 110: B.
    EXPECT_EQ(decide({.frame = Rect{900, 100, 200, 100}}).displayId, "A");
    EXPECT_EQ(decide({.frame = Rect{890, 100, 200, 100}}).displayId, "A");
    EXPECT_EQ(decide({.frame = Rect{910, 100, 200, 100}}).displayId, "B");
    // Under the bar of A there is no visible frame: 45 points high are too few.
    EXPECT_EQ(decide({.frame = Rect{100, 715, 200, 100}}).source, Source::centeredOnMain);
    // A frame of no finite size is on no screen.
    EXPECT_EQ(decide({.frame = Rect{100, 100, NAN, 100}}).source, Source::centeredOnMain);
    EXPECT_EQ(decide({.frame = Rect{-HUGE_VAL, 100, HUGE_VAL, 100}}).source, Source::centeredOnMain);
}

TEST(DisplaySignature, ComparesTheArrangementInAnyListOrder) {
    const DisplaySignature signature(both);
    EXPECT_EQ(DisplaySignature(std::vector{side, main}), signature);
    EXPECT_EQ(signature.setup, setup);
    EXPECT_EQ(signature.summary(), "A@0,0 1000x800 + B@1000,0 800x600");
    auto moved = side;
    moved.frame.y = 200.7;
    EXPECT_NE(DisplaySignature(std::vector{main, moved}), signature);
    moved.frame = {-1000.9, 0, NAN, HUGE_VAL};
    EXPECT_EQ(DisplaySignature(std::vector{moved}).summary(), "B@-1000,0 nanxinf");
    // Equal ids sort by x, then y.
    auto twin = main;
    twin.frame.x = -500;
    EXPECT_EQ(DisplaySignature(std::vector{main, twin}).displays.front().frame.x, -500);
}

TEST(WidgetDisplayChange, ReplacesOnAnyChangeAndRescuesWhatHardlyShows) {
    const DisplaySignature signature(both);
    auto resized = side;
    resized.frame.width = 1024;
    const DisplaySignature changed(std::vector{main, resized});
    const Rect inside{100, 100, 200, 100};
    struct Case {
        std::optional<DisplaySignature> previous;
        bool force;
        Rect frame;
        std::vector<PlacementScreen> screens;
        Response response;
    };
    const Case cases[] = {
        {std::nullopt, false, inside, both, Response::replace},
        {DisplaySignature(std::vector{main}), false, inside, both, Response::replace},
        {changed, false, inside, both, Response::replace},
        {signature, true, inside, both, Response::replace},
        {signature, false, inside, both, Response::leave},
        // Under the bar still counts: the full frame is used.
        {signature, false, Rect{100, 760, 200, 40}, both, Response::leave},
        {signature, false, Rect{960, 900, 40, 40}, both, Response::rescue},
        {signature, false, Rect{960, 760, 40, 40}, both, Response::leave},
        {signature, false, Rect{-270, 100, 300, 100}, both, Response::rescue},
        {signature, false, Rect{-250, 100, 300, 100}, both, Response::leave},
        {signature, false, inside, {}, Response::rescue},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WidgetDisplayChange::response(c.previous, signature, c.force, c.frame, c.screens),
                  c.response)
            << c.frame.x << "," << c.frame.y;
}

} // namespace
} // namespace lyrewave::test
