/*
 * Checks the rectangle, point and size arithmetic, then the stage built on it and the naming of
 * anchors. Stage points are published as zero-size rectangles under anchor names, so they can be
 * looked up in the same form as measured ones. An anchor's name alone decides which kind of
 * resolver handles it. Many comparisons are exact to the last bit, including signed zeros and NaN.
 */
#include "LyrewaveKit/Film/Direction/FilmAnchor.h"
#include "LyrewaveKit/Film/Direction/FilmStage.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace lyrewave::test {
namespace {

using Kind = FilmAnchor::Resolver::Kind;

TEST(FilmGeometry, CentresAndMeasuresRectangles) {
    // The origin is the centre less half the size: 640 - 160 = 480 and 360 - 320 = 40.
    const FilmRect popover = FilmRect::centered({640, 360}, {320, 640});
    EXPECT_EQ(popover, (FilmRect{480, 40, 320, 640}));
    EXPECT_EQ(popover.center(), (FilmPoint{640, 360}));
    EXPECT_EQ(popover.maxX(), 800);
    EXPECT_EQ(popover.maxY(), 680);
    EXPECT_EQ(popover.size(), (FilmSize{320, 640}));

    EXPECT_EQ((FilmPoint{0, 0}).distance({3, 4}), 5);
    EXPECT_EQ((FilmPoint{7, -2}).distance({7, -2}), 0);
    EXPECT_EQ((FilmPoint{1, 2}).offset({0.5, -3}), (FilmPoint{1.5, -1}));
}

TEST(FilmGeometry, ContainsWithItsEdgesAndNeverANaN) {
    const FilmRect box{0, 0, 10, 10};
    // Edges count as inside, so even an empty rectangle on the far corner is contained. The second
    // row reaches x = 11 and is out. Comparisons with NaN are false, which rejects that row, and
    // the last row exceeds 10 by a single double step, so no tolerance is applied.
    const std::pair<FilmRect, bool> cases[] = {
        {box, true},
        {{5, 5, 6, 1}, false},
        {{10, 10, 0, 0}, true},
        {{-0.0, 0, 10, 10}, true},
        {{std::nan(""), 0, 1, 1}, false},
        {{0, 0, 10, 10.000000000000002}, false},
    };
    for (const auto& [other, inside] : cases)
        EXPECT_EQ(box.contains(other), inside) << other.x << " " << other.width << " " << other.height;
}

TEST(FilmGeometry, StandardisesScreenRectanglesWithoutConverting) {
    // A negative width means the rectangle extends left from its origin: x = 10 and width -4
    // become x = 6 and width 4. Height works alike, and the y axis isn't flipped.
    EXPECT_EQ(FilmRect::from({10, 10, -4, 6}), (FilmRect{6, 10, 4, 6}));
    EXPECT_EQ(FilmRect::from({10, 10, 4, -6}), (FilmRect{10, 4, 4, 6}));
    EXPECT_EQ(FilmRect::from({-3, 2, 5, 7}), (FilmRect{-3, 2, 5, 7}));
}

TEST(FilmGeometry, HashesNegativeZeroLikeZeroAndEveryField) {
    // Zero and negative zero compare equal, so their hashes must agree; otherwise an unordered
    // container could miss an equal key.
    EXPECT_EQ(std::hash<FilmPoint>()({-0.0, 1}), std::hash<FilmPoint>()({0.0, 1}));
    EXPECT_EQ(std::hash<FilmRect>()({0, -0.0, 1, 2}), std::hash<FilmRect>()({0, 0, 1, 2}));
    // The first three rectangles hold the same four numbers in different places, so the position
    // of each number has to count.
    const std::unordered_set<FilmRect> distinct{{1, 2, 3, 4}, {2, 1, 3, 4}, {1, 2, 4, 3}, {0, 0, 0, 0}};
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_EQ((FilmVector{-0.0, 0}), FilmVector::zero());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Equality follows floating-point rules, so a size with a NaN isn't even equal to itself.
    EXPECT_NE((FilmSize{nan, 1}), (FilmSize{nan, 1}));
}

TEST(FilmStage, HasTheSafeFrameThatDoublesGive) {
    // The frame takes the full height of 720 and a width of 720 times this aspect, about 1045.81.
    // Centring that in 1280 leaves about 117.09 on each side.
    EXPECT_EQ(FilmStage::safeAspect, 1.452513966480447);
    EXPECT_EQ(FilmStage::safeFrame, (FilmRect{117.09497206703907, 0, 1045.8100558659219, 720}));
    EXPECT_EQ(FilmStage::safeFrame.maxX(), 1162.9050279329608);
    EXPECT_EQ(FilmStage::pixelSize, (FilmSize{2560, 1440}));

    // The rejected rows miss narrowly: 117 lies left of the frame's edge at 117.09, and 700 +
    // 20.0001 passes the bottom at 720. The last row has no width and sits on the right edge,
    // which still counts as inside.
    const std::pair<FilmRect, bool> cases[] = {
        {FilmStage::safeFrame, true},     {{390, 132, 500, 456}, true},
        {FilmStage::bounds, false},       {{117, 100, 10, 10}, false},
        {{500, 700, 10, 20.0001}, false}, {{1162.9050279329608, 0, 0, 720}, true},
    };
    for (const auto& [rect, inside] : cases) {
        EXPECT_EQ(FilmStage::isInsideSafeFrame(rect), inside) << rect.x << " " << rect.y;
        // The named helper and the general containment check have to agree on every row.
        EXPECT_EQ(FilmStage::safeFrame.contains(rect), inside) << rect.x << " " << rect.y;
    }
}

TEST(FilmStage, AnchorsEveryStagePointAsAZeroSizeRectangle) {
    const auto anchors = FilmStage::anchors();
    ASSERT_EQ(anchors.size(), 9u);
    // With no width or height, the rectangle's centre is the stage point itself, so code that aims
    // at centres needs no special case.
    EXPECT_EQ(anchors.at("stage.bottomRight"), (FilmRect{1280, 720, 0, 0}));
    EXPECT_EQ(anchors.at("stage.center"), (FilmRect{640, 360, 0, 0}));
    EXPECT_EQ(anchors.at("stage.left"), (FilmRect{0, 360, 0, 0}));
    // Ties the three sources together: the name built for a point, the rectangle stored under it
    // and the point's own coordinates.
    for (const FilmStagePoint stagePoint : allCases<FilmStagePoint>())
        EXPECT_EQ(anchors.at(FilmAnchor::stage(stagePoint).name).center(), point(stagePoint));

    EXPECT_EQ(fromRawValue<FilmStagePoint>("topLeft"), FilmStagePoint::topLeft);
    EXPECT_EQ(fromRawValue<FilmStagePoint>("TopLeft"), std::nullopt);
    EXPECT_EQ(fromRawValue<FilmStagePlacement>("center"), FilmStagePlacement::center);
    EXPECT_EQ(fromRawValue<FilmStagePlacement>("Center"), std::nullopt);
}

TEST(FilmAnchor, ClassifiesNamesByTheirFirstParts) {
    // Names are split at dots and empty parts are dropped, so ".stage" counts as stage and
    // "widget.a." as two parts. A widget name with two parts means its frame, with three or more
    // its page; "widget" alone falls back to the app. Names aren't validated, so "stage.nowhere"
    // is still a stage anchor.
    const std::pair<std::string_view, FilmAnchor::Resolver> cases[] = {
        {"stage.center", {Kind::stage, ""}},
        {"stage.nowhere", {Kind::stage, ""}},
        {"stage", {Kind::stage, ""}},
        {"stage.a.b.c", {Kind::stage, ""}},
        {".stage", {Kind::stage, ""}},
        {"widget.Vinyl", {Kind::widgetFrame, "Vinyl"}},
        {"widget.Activity.day-23", {Kind::widgetPage, "Activity"}},
        {"widget.a.b.c", {Kind::widgetPage, "a"}},
        {"widget..a", {Kind::widgetFrame, "a"}},
        {"widget.a.", {Kind::widgetFrame, "a"}},
        {"widget.a..b", {Kind::widgetPage, "a"}},
        {"widget", {Kind::app, ""}},
        {"", {Kind::app, ""}},
        {".", {Kind::app, ""}},
        {"...", {Kind::app, ""}},
        {"popover.loveButton", {Kind::app, ""}},
        {"dock.icon", {Kind::app, ""}},
        {"settings.statusBar.loveToggle", {Kind::app, ""}},
        {"Stage.center", {Kind::app, ""}},
    };
    for (const auto& [name, resolver] : cases)
        EXPECT_EQ(FilmAnchor::Resolver::of(name), resolver) << name;
}

TEST(FilmAnchor, BuildsTheNamesAndSelectorsOfTheScript) {
    // An empty brace pair here means there is no selector, as for a stage point or a whole widget.
    EXPECT_EQ(FilmAnchor::stage(FilmStagePoint::bottomLeft), (FilmAnchor{"stage.bottomLeft", {}}));
    EXPECT_EQ(FilmAnchor::widget("CDCase"), (FilmAnchor{"widget.CDCase", {}}));
    EXPECT_EQ(FilmAnchor::widget("Vinyl", "arm", ".arm"), (FilmAnchor{"widget.Vinyl.arm", ".arm"}));
    // The index appears in both the name and the selector, so the two must be built from the same
    // number.
    EXPECT_EQ(FilmAnchor::activityDay(23),
              (FilmAnchor{"widget.Activity.day-23", ".cell[data-index=\"23\"]"}));
    EXPECT_EQ(FilmAnchor::genreTrendsBand(0),
              (FilmAnchor{"widget.GenreTrends.band-0", ".band-label[data-rank=\"0\"]"}));
    // The hour is written out as given, without a range check: -2 yields a double hyphen in the
    // name.
    EXPECT_EQ(FilmAnchor::listeningClockHour(-2),
              (FilmAnchor{"widget.ListeningClock.hour--2", "#tracks .track[data-hour=\"-2\"]"}));
    EXPECT_EQ(FilmAnchor::listeningClockHour(1).resolver(),
              (FilmAnchor::Resolver{Kind::widgetPage, "ListeningClock"}));
    EXPECT_EQ(FilmAnchor::dockIcon().resolver().kind, Kind::app);

    // A missing selector and an empty one are different values, for equality and for the hash
    // alike.
    const FilmAnchor bare{"widget.Activity.day-1", {}};
    const FilmAnchor selected{"widget.Activity.day-1", ".cell"};
    EXPECT_NE(bare, selected);
    EXPECT_NE(selected, (FilmAnchor{"widget.Activity.day-1", ""}));
    EXPECT_NE(std::hash<FilmAnchor>()(bare), std::hash<FilmAnchor>()({"widget.Activity.day-1", ""}));
}

} // namespace
} // namespace lyrewave::test
