/*
 * Writes the built-in film as data: twelve shots, each with a colour, a length and a surface, and
 * where needed pointer steps or timed actions. `drafts` lists them in playing order and links each
 * to the colour before it, `build` turns the drafts into shots and retimes two colour changes, and
 * `builtIn` keeps the one finished script. Order matters twice: the colour link follows it, and
 * `build` finds its two shots by index.
 */
#include "LyrewaveKit/Film/Direction/FilmScript.h"

namespace lyrewave {

namespace {

namespace Step = FilmPointerStepCase;
namespace Surface = FilmSurfaceCase;
namespace Action = FilmActionCase;
using enum FilmSystemColor;
using Settings = std::map<std::string, std::string>;

// The offsets are relative to the stage's centre, so a start stays put in relation to it if the
// centre moves.
FilmPointerStart fromCenter(double dx, double dy) {
    return {FilmAnchor::stage(FilmStagePoint::center), {dx, dy}};
}

// The default offset aims at the anchor itself; the CD case shot passes {0, 20} to land beside
// that point.
FilmPointerStep glide(FilmAnchor anchor, double duration, FilmVector offset = {}) {
    return Step::MoveTo{std::move(anchor), offset, duration};
}

/// Its appearance is the one its shot's colour calls for.
FilmWidgetPlacement matching(FilmSystemColor color, std::string bundle, FilmRect frame,
                             Settings settings = {}) {
    // `appearance` is worked out from luminance: yellow, about 0.64, gives light, and orange,
    // about 0.40, gives dark.
    return {std::move(bundle), frame, appearance(color), std::move(settings)};
}

// Fixes the appearance whatever the shot's colour. This matters for teal, whose luminance of about
// 0.436 is just over the threshold, so `matching` would make that widget light.
FilmWidgetPlacement dark(std::string bundle, FilmRect frame, Settings settings = {}) {
    return {std::move(bundle), frame, FilmAppearance::dark, std::move(settings)};
}

FilmSurface widgets(std::vector<FilmWidgetPlacement> placements) {
    return Surface::Widgets{std::move(placements)};
}

// The frames written out below, read as x, y, width and height, are centred on (640, 360): Vinyl
// is 440 + 400 / 2 and 140 + 440 / 2. Keep that when resizing one. The durations add up to 28.5.
std::vector<FilmShot::Draft> drafts() {
    std::vector<FilmShot::Draft> shots;
    const auto add = [&shots](FilmShot::Draft draft) {
        // Must run before the push, while `back()` is still the preceding shot. The first shot has
        // none and starts from its own colour, so red stays red; "02-vinyl" then starts from red
        // and turns orange.
        draft.fromColor = shots.empty() ? draft.color : shots.back().color;
        shots.push_back(std::move(draft));
    };
    const double fade = 0.45;

    add({.id = "01-popover",
         .color = red,
         .transitionDuration = fade,
         .duration = 2.6,
         .surface = FilmSurface::defaultPopover(),
         .pointerStart = fromCenter(340, 160),
         .pointer = {Step::Pause{0.35}, glide(FilmAnchor::popoverLoveButton(), 0.7), Step::Click{},
                     Step::Hover{1.2}}});
    add({.id = "02-vinyl",
         .color = orange,
         .transitionDuration = fade,
         .duration = 2.2,
         .surface =
             widgets({matching(orange, "Vinyl", {440, 140, 400, 440}, {{"controlsPosition", "bottom"}})})});
    // The cursor is hidden, yet the pointer still travels to the case before the scroll step.
    add({.id = "03-cdcase",
         .color = yellow,
         .transitionDuration = fade,
         .duration = 2.3,
         .showsCursor = false,
         .surface = widgets({matching(yellow, "CDCase", {390, 132, 500, 456}, {{"caseSize", "500"}})}),
         .pointerStart = fromCenter(330, 200),
         .pointer = {Step::Pause{0.05}, glide(FilmAnchor::widget("CDCase"), 0.25, {0, 20}),
                     Step::Scroll{FilmScript::cdCaseScrollDistance, -30, 2.0}}});
    // The figures of the steps add up to 2.2, within the shot's 2.4; lengthening a hover uses up
    // that margin.
    add({.id = "04-activity",
         .color = green,
         .transitionDuration = fade,
         .duration = 2.4,
         .surface = widgets({dark("Activity", {440, 160, 400, 400})}),
         .pointerStart = fromCenter(-330, 190),
         .pointer = {Step::Pause{0.15}, glide(FilmAnchor::activityDay(23), 0.5), Step::Hover{0.3},
                     glide(FilmAnchor::activityDay(31), 0.25), Step::Hover{0.3},
                     glide(FilmAnchor::activityDay(37), 0.25), Step::Hover{0.45}}});
    // The pair is centred as a whole: it spans x from 308 to 972, with a gap of 48 between the two
    // frames.
    add({.id = "05-players",
         .color = mint,
         .transitionDuration = fade,
         .duration = 2.4,
         .surface = widgets({matching(mint, "Headline", {308, 245, 392, 230}),
                             matching(mint, "Stack", {748, 205, 224, 310})})});
    add({.id = "06-genre-trends",
         .color = teal,
         .transitionDuration = fade,
         .duration = 2.2,
         .surface = widgets({dark("GenreTrends", {320, 153, 640, 414}, {{"range", "30d"}})}),
         .pointerStart = fromCenter(320, 220),
         .pointer = {Step::Pause{0.15}, glide(FilmAnchor::genreTrendsBand(1), 0.5), Step::Hover{0.45},
                     glide(FilmAnchor::genreTrendsBand(0), 0.35), Step::Hover{0.6}}});
    // The camera rectangle shares the centre (640, 360) with the HUD's frame, so the HUD stays in
    // the middle of the view. The next track is pressed at 0.4 and lands at 1.0.
    add({.id = "07-hud",
         .color = cyan,
         .transitionDuration = 0.5,
         .duration = 2.4,
         .camera = FilmRect{160, 90, 960, 540},
         .startAlbum = FilmAlbum{.key = "06"},
         .surface = Surface::Hud{{490, 210, 300, 300}},
         .actions = {{0.4, Action::PressNextTrack{}}, {1.0, Action::NextTrackLands{}}}});
    add({.id = "08-status-bar",
         .color = blue,
         .transitionDuration = fade,
         .duration = 3.0,
         .surface = Surface::Settings{FilmSettingsPane::statusBar, {360, 30, 560, 660}},
         .pointerStart = fromCenter(260, 200),
         .pointer = {Step::Pause{0.35}, glide(FilmAnchor::statusBarLoveToggle(), 0.6), Step::Click{},
                     Step::Hover{1.4}}});
    // The hours advance by two and wrap past midnight: 19, 21, 23, 1, 3.
    add({.id = "09-listening-clock",
         .color = indigo,
         .transitionDuration = fade,
         .duration = 2.4,
         .surface = widgets({dark("ListeningClock", {400, 120, 480, 480})}),
         .pointerStart = fromCenter(-340, 180),
         .pointer = {Step::Pause{0.1}, glide(FilmAnchor::listeningClockHour(19), 0.5),
                     glide(FilmAnchor::listeningClockHour(21), 0.3),
                     glide(FilmAnchor::listeningClockHour(23), 0.3),
                     glide(FilmAnchor::listeningClockHour(1), 0.3),
                     glide(FilmAnchor::listeningClockHour(3), 0.3), Step::Hover{0.4}}});
    add({.id = "10-scrobbles",
         .color = purple,
         .transitionDuration = fade,
         .duration = 2.4,
         .surface = widgets({matching(purple, "Scrobbles", {420, 120, 440, 480})}),
         .actions = {{0.9, Action::LandScrobble{}}}});
    // The widget starts with the light theme and is switched at 1.1, halfway through the shot. The
    // action names its widget by bundle, so "Charts" has to agree with the placement.
    add({.id = "11-charts",
         .color = pink,
         .transitionDuration = fade,
         .duration = 2.2,
         .surface = widgets({matching(pink, "Charts", {420, 120, 440, 480}, {{"theme", "light"}})}),
         .actions = {{1.1, Action::SetWidgetSetting{"Charts", "theme", "dark"}}}});
    add({.id = "12-dock",
         .color = red,
         .transitionDuration = 0.7,
         .duration = 2.0,
         .startAlbum = FilmAlbum{.key = "11"},
         .surface = Surface::Dock{},
         .actions = {{0.6, Action::SetDockCover{}}}});
    return shots;
}

FilmScript build() {
    FilmScript script;
    // Moving from the drafts is fine because the temporary vector lives until the loop ends and is
    // not read again.
    for (FilmShot::Draft& draft : drafts())
        script.shots.emplace_back(std::move(draft));
    // The colour turns as the next track lands, and as the Dock takes the new cover.
    FilmShot& hud = script.shots[6];
    // Index 6 is "07-hud" and index 11 below is "12-dock". Inserting, removing or reordering a
    // draft before them means changing these indices, as each shot must hold the action named
    // here.
    hud = hud.transitionStarting(FilmActionCase::NextTrackLands{});
    FilmShot& dock = script.shots[11];
    // The cover is set at 0.6, so a turn of 0.7 from there ends at 1.3, inside the shot's 2.0.
    dock = dock.transitionStarting(FilmActionCase::SetDockCover{});
    return script;
}

} // namespace

const FilmScript& FilmScript::builtIn() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the language makes this initialisation thread-safe.
    static const FilmScript script = build();
    return script;
}

} // namespace lyrewave
