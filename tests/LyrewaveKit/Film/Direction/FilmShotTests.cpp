/*
 * Checks what a shot works out from its own fields: default appearance and album, background
 * colour over time, action times, frames, and the pointer's seed and start. Small shots are built
 * through shotOf; others come from the built-in script, so editing that script can fail tests
 * here. For pointer anchors a shot answers from its stage and widget rectangles first and turns to
 * measured frames or a fallback for the rest. The resolved start then feeds both the stepper and
 * the whole list of samples.
 */
#include "LyrewaveKit/Film/Direction/FilmJson.h"
#include "LyrewaveKit/Film/Direction/FilmPointerChoreography.h"
#include "LyrewaveKit/Film/Direction/FilmScript.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;
namespace Step = FilmPointerStepCase;
namespace Surface = FilmSurfaceCase;
namespace Action = FilmActionCase;
using enum FilmSystemColor;

// Lets a test name just the draft fields it cares about; the FilmShot constructor fills in the
// rest.
FilmShot shotOf(FilmShot::Draft draft) {
    return FilmShot(std::move(draft));
}

TEST(FilmShot, FillsItsAppearanceAndAlbumFromColourAndId) {
    // The colour decides only when the draft gives no appearance: yellow gives light and green
    // dark, but an explicit dark stays dark on yellow.
    EXPECT_EQ(shotOf({.id = "03-cdcase", .color = yellow}).appAppearance, FilmAppearance::light);
    EXPECT_EQ(shotOf({.id = "04-activity", .color = green}).appAppearance, FilmAppearance::dark);
    EXPECT_EQ(shotOf({.id = "x", .color = yellow, .appAppearance = FilmAppearance::dark}).appAppearance,
              FilmAppearance::dark);
    // The key is the start of the id, 04 from 04-activity. A shorter id is used whole and an empty
    // one gives an empty key, so the cut must not assume that two characters exist.
    EXPECT_EQ(shotOf({.id = "04-activity"}).album, (FilmAlbum{.key = "04"}));
    EXPECT_EQ(shotOf({.id = "7"}).album, (FilmAlbum{.key = "7"}));
    EXPECT_EQ(shotOf({.id = ""}).album, (FilmAlbum{.key = ""}));
    EXPECT_EQ(shotOf({.id = "04", .album = FilmAlbum{.key = "99", .title = "T"}}).album,
              (FilmAlbum{.key = "99", .title = "T"}));
    EXPECT_EQ(FilmAlbum{.key = "07"}.coverPath(), "AppStore/film/covers/07.jpg");
}

TEST(FilmShot, TakesItsAlbumKeyFromTheIdsFirstTwoCharactersAsAReaderSeesThem) {
    // Characters are grapheme clusters here, not bytes or code points. The euro sign has three
    // bytes, so a cut after two would leave broken UTF-8. An e with a combining accent is two code
    // points, so a cut after two code points would keep one letter instead of two. The flag is
    // also two code points but one character, which leaves room for the hyphen.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"\u20ac1-x", "\u20ac1"},                             // a three-byte character first
        {"\u00e9\u00e9x", "\u00e9\u00e9"},                    // two two-byte characters
        {"e\u0301e\u0301x", "e\u0301e\u0301"},                // letters with combining accents
        {"\U0001F1F5\U0001F1F1-pl", "\U0001F1F5\U0001F1F1-"}, // a flag is one character
        {"\u00e9", "\u00e9"},
    };
    for (const auto& [id, key] : cases) {
        const FilmShot shot = shotOf({.id = std::string(id)});
        EXPECT_EQ(shot.album.key, key) << id;
        const Bytes written = FilmJson::encode(shot.album);
        EXPECT_EQ(FilmJson::decode<FilmAlbum>(written), shot.album) << id;
    }
}

TEST(FilmShot, BlendsItsBackgroundOverTheTransition) {
    // With no duration given the change is a cut, and the start time already belongs to the new
    // colour.
    const FilmShot cut = shotOf({.id = "c", .color = blue, .fromColor = red, .transitionStart = 1});
    EXPECT_EQ(cut.colorAt(0.999), components(red));
    EXPECT_EQ(cut.colorAt(1), components(blue));
    // A negative duration acts as a cut too. Plain division would give (0.5 - 1) / -2 = 0.25 and
    // blend in blue before the transition starts.
    FilmShot backwards = cut;
    backwards.transitionDuration = -2;
    EXPECT_EQ(backwards.colorAt(0.5), components(red));
    EXPECT_EQ(backwards.colorAt(1.5), components(blue));

    const FilmShot& dock = *FilmScript::builtIn().shot("12-dock");
    EXPECT_EQ(dock.colorAt(0.6), components(pink));
    EXPECT_EQ(dock.colorAt(1.3), components(red));
    EXPECT_NE(dock.colorAt(0.95), components(pink));
    const FilmShot& hud = *FilmScript::builtIn().shot("07-hud");
    EXPECT_EQ(hud.colorAt(1.0), components(teal));
    EXPECT_EQ(hud.transitionEnd(), 1.5);

    // No time, zero and a negative time each give the opening colour, so the backdrop has a value
    // before the shot is running.
    for (const std::optional<double> early :
         {std::optional<double>(), std::optional(0.0), std::optional(-1.0)})
        EXPECT_EQ(hud.backdropColor(early), components(teal));
    EXPECT_EQ(hud.backdropColor(0.5), components(teal));
    EXPECT_EQ(hud.backdropColor(1.5), components(cyan));
    EXPECT_FALSE(hud.isTransitionFinished(std::nullopt));
    // The transition ends at 1.5 but counts as finished only when more than 0.1 has passed since.
    // 1.6 is not enough; the value in the next check is the very next double.
    EXPECT_FALSE(hud.isTransitionFinished(1.6));
    EXPECT_TRUE(hud.isTransitionFinished(1.6000000000000003));
    const FilmShot& popover = FilmScript::builtIn().shots.front();
    EXPECT_FALSE(popover.isTransitionFinished(0.55));
    EXPECT_TRUE(popover.isTransitionFinished(0.56));
}

TEST(FilmShot, FindsActionsAndFrames) {
    FilmShot shot = shotOf({.id = "s",
                            .surface = Surface::Widgets{},
                            .actions = {{2, Action::SetWidgetSetting{"A", "k", "1"}},
                                        {0.5, Action::SetWidgetSetting{"A", "k", "2"}},
                                        {1, Action::SetWidgetSetting{"A", "k", "1"}}}});
    // The first match in list order wins, not the earliest: the same action is listed again at
    // time 1, but the entry at 2 stands before it.
    EXPECT_EQ(shot.time(Action::SetWidgetSetting{"A", "k", "1"}), 2);
    EXPECT_EQ(shot.time(Action::SetWidgetSetting{"A", "k", "3"}), std::nullopt);
    EXPECT_EQ(shot.transitionStarting(Action::SetWidgetSetting{"A", "k", "2"}).transitionStart, 0.5);
    // An action that is not in the list has no time at which a transition could start, so this
    // throws where time() answers nullopt.
    EXPECT_THROW((void)shot.transitionStarting(Action::LandScrobble{}), std::invalid_argument);
    EXPECT_TRUE(shot.surfaceFrames().empty());
    // Without a camera the frame is the whole stage, and without a start album the shot opens with
    // its own.
    EXPECT_EQ(shot.cameraFrame(), (FilmRect{0, 0, 1280, 720}));
    EXPECT_EQ(shot.openingAlbum(), shot.album);
    EXPECT_TRUE(shot.surface.isNotSettings());
    EXPECT_EQ(shot.surface.kind(), FilmSurface::Kind::widgets);

    const FilmScript& script = FilmScript::builtIn();
    EXPECT_THAT(script.shot("12-dock")->surfaceFrames(), ElementsAre(FilmRect{307, 287, 666, 145.8}));
    EXPECT_THAT(script.shot("05-players")->surfaceFrames(),
                ElementsAre(FilmRect{308, 245, 392, 230}, FilmRect{748, 205, 224, 310}));
    EXPECT_THAT(script.shot("08-status-bar")->surfaceFrames(), ElementsAre(FilmRect{360, 30, 560, 660}));
    EXPECT_FALSE(script.shot("08-status-bar")->surface.isNotSettings());
    EXPECT_EQ(script.shot("07-hud")->openingAlbum(), (FilmAlbum{.key = "06"}));
    // 960 by 540 keeps the stage's 16:9 shape and its centre: 160 + 480 = 640 and 90 + 270 = 360.
    EXPECT_EQ(script.shot("07-hud")->cameraFrame(), (FilmRect{160, 90, 960, 540}));
    EXPECT_EQ(fromRawValue<FilmSurface::Kind>("hud"), FilmSurface::Kind::hud);
    EXPECT_EQ(fromRawValue<FilmSurface::Kind>("Hud"), std::nullopt);
    EXPECT_EQ(fromRawValue<FilmSettingsPane>("statusBar"), FilmSettingsPane::statusBar);
    EXPECT_EQ(fromRawValue<FilmSettingsPane>("general"), std::nullopt);
}

TEST(FilmShot, ListsItsAnchorsAndKnowsItsOwnRectangles) {
    const FilmAnchor cdCase = FilmAnchor::widget("CDCase");
    const FilmShot shot =
        shotOf({.id = "a",
                .surface = Surface::Widgets{{{"CDCase", {1, 2, 3, 4}, FilmAppearance::dark, {}},
                                             {"CDCase", {5, 6, 7, 8}, FilmAppearance::dark, {}}}},
                .pointerStart = FilmPointerStart{FilmAnchor::stage(FilmStagePoint::center), {}},
                .pointer = {Step::MoveTo{cdCase, {}, 1}, Step::Click{},
                            Step::MoveTo{FilmAnchor::popoverLoveButton(), {}, 1},
                            Step::MoveTo{FilmAnchor::stage(FilmStagePoint::center), {}, 1},
                            Step::MoveTo{{"widget.Activity.day-1", ".a"}, {}, 1},
                            Step::MoveTo{{"widget.Activity.day-1", ".b"}, {}, 1}}});
    // The start comes first, then the glide targets in step order, each listed once, so the second
    // stage centre is dropped. Name and selector together identify an anchor, which keeps .a and
    // .b apart.
    EXPECT_THAT(shot.pointerAnchors(),
                ElementsAre(FilmAnchor::stage(FilmStagePoint::center), cdCase,
                            FilmAnchor::popoverLoveButton(), FilmAnchor{"widget.Activity.day-1", ".a"},
                            FilmAnchor{"widget.Activity.day-1", ".b"}));
    // These are the anchors left once the shot's own rectangles are taken out. The Activity name
    // begins with "widget." too, but this shot places no such widget, so its frame must come from
    // outside.
    EXPECT_THAT(shot.measuredAnchors(),
                ElementsAre(FilmAnchor::popoverLoveButton(), FilmAnchor{"widget.Activity.day-1", ".a"},
                            FilmAnchor{"widget.Activity.day-1", ".b"}));
    const FilmFrames known = shot.knownAnchors();
    // Both CDCase widgets share one name and so one entry, where the later frame wins. With the
    // nine stage anchors that makes ten.
    EXPECT_EQ(known.size(), 10u);
    EXPECT_EQ(known.at("widget.CDCase"), (FilmRect{5, 6, 7, 8}));
    EXPECT_EQ(shotOf({.id = "p", .surface = FilmSurface::defaultPopover()}).knownAnchors(),
              FilmStage::anchors());

    const FilmShot noStart = shotOf({.id = "n", .pointer = {Step::MoveTo{cdCase, {}, 1}}});
    EXPECT_THAT(noStart.pointerAnchors(), ElementsAre(cdCase));
    // Without a start the pointer has no first position, so there is neither a stepper nor a
    // sample, although the shot has a glide.
    EXPECT_EQ(noStart.pointerStepper([](const FilmAnchor&) { return FilmRect{}; }), std::nullopt);
    EXPECT_TRUE(noStart.pointerSamples({}).empty());

    // The seed is the 64-bit FNV-1a hash of the id, and an empty id leaves the offset basis
    // unchanged. Renaming a shot therefore changes how its pointer wanders.
    EXPECT_EQ(shotOf({.id = ""}).pointerSeed(), 14695981039346656037u);
    EXPECT_EQ(shotOf({.id = "a"}).pointerSeed(), 0xAF63DC4C8601EC8Cu);
    EXPECT_EQ(FilmScript::builtIn().shots[0].pointerSeed(), 0x27C957A6C829EDCAu);
}

TEST(FilmShot, ResolvesItsStartFromItsOwnAnchorsBeforeTheMeasuredOnes) {
    const FilmShot widgetStart =
        shotOf({.id = "w",
                .surface = Surface::Widgets{{{"Vinyl", {440, 140, 400, 440}, FilmAppearance::dark, {}}}},
                .pointerStart = FilmPointerStart{FilmAnchor::widget("Vinyl"), {10, -5}}});
    // The widget's centre (640, 360) plus (10, -5) gives the start. The measured frame of the same
    // name is ignored; it would have given (10, -5).
    EXPECT_THAT(widgetStart.pointerSamples({{"widget.Vinyl", {0, 0, 0, 0}}}),
                ElementsAre(FilmPointerSample{0, 650, 355, FilmPointerEventCase::Move{}}));

    const FilmShot appStart = shotOf({.id = "a",
                                      .pointerStart = FilmPointerStart{FilmAnchor::dockIcon(), {}},
                                      .pointer = {Step::Click{}}});
    // The dock icon is not among the shot's own anchors, so the measured frame serves, and the
    // click adds down and up to the start sample. Names must match whole: "dock" below does not
    // stand in for "dock.icon".
    EXPECT_EQ(appStart.pointerSamples({{"dock.icon", {10, 10, 20, 20}}}).size(), 3u);
    try {
        (void)appStart.pointerSamples({{"dock", {10, 10, 20, 20}}});
        ADD_FAILURE() << "the start resolved";
    } catch (const FilmPointerError& error) {
        EXPECT_EQ(error.name(), "dock.icon");
    }

    // The resolver holds its own copies: it outlives the shot and the fallback's owner.
    FilmAnchorResolve resolver;
    {
        // This copy and the measured table are destroyed at the end of the block, so the calls
        // after it would read dead objects if the resolver held references.
        const FilmShot shot = widgetStart;
        const FilmFrames measured{{"popover.loveButton", {1, 2, 3, 4}}};
        resolver = shot.anchorResolver([measured](const FilmAnchor& anchor) {
            if (const auto frame = measured.find(anchor.name); frame != measured.end())
                return frame->second;
            throw FilmPointerError::unresolvedAnchor(anchor.name);
        });
    }
    EXPECT_EQ(resolver(FilmAnchor::widget("Vinyl")), (FilmRect{440, 140, 400, 440}));
    EXPECT_EQ(resolver({"stage.top", ".x"}), (FilmRect{640, 0, 0, 0}));
    EXPECT_EQ(resolver(FilmAnchor::popoverLoveButton()), (FilmRect{1, 2, 3, 4}));
    // Neither the shot nor the fallback knows this anchor, so the fallback's error reaches the
    // caller.
    EXPECT_THROW((void)resolver(FilmAnchor::dockIcon()), FilmPointerError);

    // The start is resolved when the stepper is made, so its position is right before any step is
    // taken.
    const auto stepper = widgetStart.pointerStepper(resolver);
    ASSERT_TRUE(stepper.has_value());
    EXPECT_EQ(stepper->position(), (FilmPoint{650, 355}));
    EXPECT_EQ(stepper->seed(), widgetStart.pointerSeed());
}

} // namespace
} // namespace lyrewave::test
