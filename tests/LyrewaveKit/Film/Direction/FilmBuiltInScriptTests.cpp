/*
 * Pins the built-in film script to literal tables, then follows shots through the two things
 * derived from them. Timed actions are split into one sorted cue list per performer, which can be
 * rebased to another clock. Pointer steps become timed samples once their anchors are looked up in
 * a shared table of measured rectangles. Sample times are compared exactly, so expected times are
 * written as chains of double additions, while positions get a small tolerance. A deliberate
 * change to a shot therefore has to be made in these tables as well.
 */
#include "LyrewaveKit/Film/Direction/FilmPointerChoreography.h"
#include "LyrewaveKit/Film/Direction/FilmScript.h"
#include "LyrewaveKit/Film/Direction/FilmTimeline.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <thread>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;
namespace Step = FilmPointerStepCase;
namespace Event = FilmPointerEventCase;
namespace Surface = FilmSurfaceCase;
namespace Action = FilmActionCase;
using enum FilmSystemColor;
using enum FilmAppearance;

// One row of expected values. startAlbum holds just the album's key, and an empty optional means
// the shot has no separate album to start from.
struct ShotCase {
    std::string_view id;
    FilmSystemColor color, fromColor;
    double transitionStart, transitionDuration, duration;
    bool showsCursor;
    std::optional<FilmRect> camera;
    FilmAppearance appearance;
    std::optional<std::string> startAlbum;
};

TEST(FilmBuiltInScript, HoldsTwelveShotsWithTheirTimingAndLook) {
    // Each row's second colour is the first colour of the row above, so neighbouring shots join
    // without a jump; the opening shot goes from red to red. The two rows with a late transition,
    // 07 and 12, are also the ones that start on the previous shot's album, "06" and "11".
    const ShotCase cases[] = {
        {"01-popover", red, red, 0, 0.45, 2.6, true, {}, dark, {}},
        {"02-vinyl", orange, red, 0, 0.45, 2.2, true, {}, dark, {}},
        {"03-cdcase", yellow, orange, 0, 0.45, 2.3, false, {}, light, {}},
        {"04-activity", green, yellow, 0, 0.45, 2.4, true, {}, dark, {}},
        {"05-players", mint, green, 0, 0.45, 2.4, true, {}, light, {}},
        {"06-genre-trends", teal, mint, 0, 0.45, 2.2, true, {}, light, {}},
        {"07-hud", cyan, teal, 1.0, 0.5, 2.4, true, FilmRect{160, 90, 960, 540}, light, "06"},
        {"08-status-bar", blue, cyan, 0, 0.45, 3.0, true, {}, dark, {}},
        {"09-listening-clock", indigo, blue, 0, 0.45, 2.4, true, {}, dark, {}},
        {"10-scrobbles", purple, indigo, 0, 0.45, 2.4, true, {}, dark, {}},
        {"11-charts", pink, purple, 0, 0.45, 2.2, true, {}, dark, {}},
        {"12-dock", red, pink, 0.6, 0.7, 2.0, true, {}, dark, "11"},
    };
    // Bound by reference because the lookup check in the loop compares addresses with elements of
    // this very object.
    const FilmScript& script = FilmScript::builtIn();
    // Fatal on a mismatch, since the loop indexes the script's shots by the table's length.
    ASSERT_EQ(script.shots.size(), std::size(cases));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const ShotCase& expected = cases[index];
        const FilmShot& shot = script.shots[index];
        SCOPED_TRACE(expected.id);
        EXPECT_EQ(shot.id, expected.id);
        EXPECT_EQ(shot.color, expected.color);
        EXPECT_EQ(shot.fromColor, expected.fromColor);
        EXPECT_EQ(shot.transitionStart, expected.transitionStart);
        EXPECT_EQ(shot.transitionDuration, expected.transitionDuration);
        EXPECT_EQ(shot.duration, expected.duration);
        EXPECT_EQ(shot.showsCursor, expected.showsCursor);
        EXPECT_EQ(shot.camera, expected.camera);
        EXPECT_EQ(shot.appAppearance, expected.appearance);
        EXPECT_EQ(shot.stagePlacement, FilmStagePlacement::center);
        // The album key is the two-digit prefix of the id, "01" for "01-popover", and the album's
        // other fields must keep their defaults.
        EXPECT_EQ(shot.album, (FilmAlbum{.key = std::string(expected.id.substr(0, 2))}));
        // Reduces the optional album to its optional key, so a missing start album compares equal
        // to an empty table entry without being dereferenced.
        EXPECT_EQ(shot.startAlbum ? std::optional(shot.startAlbum->key) : std::nullopt, expected.startAlbum);
        // The lookup has to return a pointer to the stored shot, not to an equal copy.
        EXPECT_EQ(script.shot(expected.id), &shot);
    }
    // Lookup takes the whole id with its exact case: neither a prefix nor a capital letter
    // matches, and an unknown id gives null.
    EXPECT_EQ(script.shot("01"), nullptr);
    EXPECT_EQ(script.shot("01-Popover"), nullptr);
    EXPECT_EQ(script.shot("13-credits"), nullptr);
    EXPECT_EQ(FilmScript::cdCaseScrollDistance, 1047);
}

TEST(FilmBuiltInScript, ShowsItsSurfacesAndFiresItsActions) {
    const FilmScript& script = FilmScript::builtIn();
    using Settings = std::map<std::string, std::string>;
    // The literal rectangles are centred on (640, 360): here 480 + 320 / 2 = 640 and 40 + 640 / 2
    // = 360. The two widgets of the players shot are centred as a pair, spanning 308 to 972.
    EXPECT_EQ(script.shots[0].surface, FilmSurface(Surface::Popover{{480, 40, 320, 640}}));
    EXPECT_THAT(script.shots[1].widgets(),
                ElementsAre(FilmWidgetPlacement{
                    "Vinyl", {440, 140, 400, 440}, dark, Settings{{"controlsPosition", "bottom"}}}));
    EXPECT_THAT(script.shots[2].widgets(),
                ElementsAre(FilmWidgetPlacement{
                    "CDCase", {390, 132, 500, 456}, light, Settings{{"caseSize", "500"}}}));
    EXPECT_THAT(script.shots[3].widgets(),
                ElementsAre(FilmWidgetPlacement{"Activity", {440, 160, 400, 400}, dark, {}}));
    EXPECT_THAT(script.shots[4].widgets(),
                ElementsAre(FilmWidgetPlacement{"Headline", {308, 245, 392, 230}, light, {}},
                            FilmWidgetPlacement{"Stack", {748, 205, 224, 310}, light, {}}));
    // Dark on a light app.
    EXPECT_THAT(script.shots[5].widgets(),
                ElementsAre(FilmWidgetPlacement{
                    "GenreTrends", {320, 153, 640, 414}, dark, Settings{{"range", "30d"}}}));
    EXPECT_EQ(script.shots[6].surface, FilmSurface(Surface::Hud{{490, 210, 300, 300}}));
    EXPECT_EQ(script.shots[7].surface,
              FilmSurface(Surface::Settings{FilmSettingsPane::statusBar, {360, 30, 560, 660}}));
    EXPECT_THAT(script.shots[8].widgets(),
                ElementsAre(FilmWidgetPlacement{"ListeningClock", {400, 120, 480, 480}, dark, {}}));
    EXPECT_THAT(script.shots[9].widgets(),
                ElementsAre(FilmWidgetPlacement{"Scrobbles", {420, 120, 440, 480}, dark, {}}));
    EXPECT_THAT(
        script.shots[10].widgets(),
        ElementsAre(FilmWidgetPlacement{"Charts", {420, 120, 440, 480}, dark, Settings{{"theme", "light"}}}));
    EXPECT_EQ(script.shots[11].surface, FilmSurface(Surface::Dock{}));

    // The second action falls at 1.0, the moment this shot's colour transition starts. The dock
    // shot pairs its action and transition in the same way at 0.6.
    EXPECT_THAT(script.shots[6].actions, ElementsAre(FilmTimedAction{0.4, Action::PressNextTrack{}},
                                                     FilmTimedAction{1.0, Action::NextTrackLands{}}));
    EXPECT_THAT(script.shots[9].actions, ElementsAre(FilmTimedAction{0.9, Action::LandScrobble{}}));
    // The widget is placed with the light theme above, so this action is a visible change, at half
    // of the shot's 2.2 seconds.
    EXPECT_THAT(script.shots[10].actions,
                ElementsAre(FilmTimedAction{1.1, Action::SetWidgetSetting{"Charts", "theme", "dark"}}));
    EXPECT_THAT(script.shots[11].actions, ElementsAre(FilmTimedAction{0.6, Action::SetDockCover{}}));
    // These eight and the four shots checked just above make up all twelve, so no shot can gain an
    // action unnoticed.
    for (const std::size_t index : {0, 1, 2, 3, 4, 5, 7, 8})
        EXPECT_TRUE(script.shots[index].actions.empty()) << index;
    // A visible cursor doesn't imply a pointer track: these six shots show the cursor yet have
    // neither a start point nor steps. The other six each have a pointer test below.
    for (const std::size_t index : {1, 4, 6, 9, 10, 11}) {
        EXPECT_FALSE(script.shots[index].pointerStart) << index;
        EXPECT_TRUE(script.shots[index].pointer.empty()) << index;
    }
}

TEST(FilmBuiltInScript, AddsUpItsDurationsAndAlbumSlots) {
    const FilmScript& script = FilmScript::builtIn();
    // The durations add up to 28.5 on paper; the literal is what the double additions give. Adding
    // them in another order may round differently and fail this exact comparison.
    EXPECT_EQ(script.totalDuration(), 28.499999999999996);
    const auto slots = script.albumSlots();
    ASSERT_EQ(slots.size(), 12u);
    for (std::size_t index = 0; index < slots.size(); ++index)
        EXPECT_EQ(slots[index], (FilmAlbumSlot{script.shots[index].id.substr(0, 2), script.shots[index].id}));

    // An empty script is valid: its sum is zero, it has no slots, and lookup returns null.
    const FilmScript empty;
    EXPECT_EQ(empty.totalDuration(), 0);
    EXPECT_TRUE(empty.albumSlots().empty());
    EXPECT_EQ(empty.shot("01-popover"), nullptr);

    // Builds a script with a repeated id and makes all three shots share the album key "01". The
    // changed duration tells the two shots of the same id apart.
    FilmScript twice{{script.shots[0], script.shots[1], script.shots[0]}};
    twice.shots[2].duration = 9;
    twice.shots[1].album.key = "01";
    twice.shots[1].startAlbum = FilmAlbum{.key = "77"};
    // The first match wins, so the duration is 2.6 and not the 9 of the later duplicate.
    EXPECT_EQ(twice.shot("01-popover")->duration, 2.6);
    // Slots are unique by album key, and the first shot with a key supplies the id. The start
    // album "77" adds no slot of its own.
    EXPECT_THAT(twice.albumSlots(), ElementsAre(FilmAlbumSlot{"01", "01-popover"}));
    EXPECT_NE(twice, script);
}

TEST(FilmBuiltInScript, IsBuiltOnceForThreadsThatAskTogether) {
    // Sized before any thread starts and declared before the threads, so the elements stay put and
    // outlive their writers. Each thread writes just its own element, which needs no lock.
    std::vector<const FilmScript*> seen(8);
    std::vector<std::jthread> threads;
    for (std::size_t index = 0; index < seen.size(); ++index)
        threads.emplace_back([&seen, index] { seen[index] = &FilmScript::builtIn(); });
    // Destroying a jthread joins it, so every write to the results has finished before the loop
    // below reads them.
    threads.clear();
    for (const FilmScript* script : seen)
        EXPECT_EQ(script, &FilmScript::builtIn());
}

struct TimelineCase {
    std::string_view id;
    std::vector<FilmTimeline::Entry> app, widgetHelper;
};

TEST(FilmTimeline, GivesEachPerformerItsOwnCues) {
    const FilmCue done = FilmCueCase::Done{};
    // Both performers get a closing Done at the shot's duration, even when they have no actions.
    // The app presses the next track, lands it and sets the dock cover; the widget helper lands
    // scrobbles and changes widget settings.
    const TimelineCase cases[] = {
        {"07-hud",
         {{0.4, FilmAction(Action::PressNextTrack{})},
          {1.0, FilmAction(Action::NextTrackLands{})},
          {2.4, done}},
         {{2.4, done}}},
        {"10-scrobbles", {{2.4, done}}, {{0.9, FilmAction(Action::LandScrobble{})}, {2.4, done}}},
        {"11-charts",
         {{2.2, done}},
         {{1.1, FilmAction(Action::SetWidgetSetting{"Charts", "theme", "dark"})}, {2.2, done}}},
        {"12-dock", {{0.6, FilmAction(Action::SetDockCover{})}, {2.0, done}}, {{2.0, done}}},
        {"01-popover", {{2.6, done}}, {{2.6, done}}},
        {"08-status-bar", {{3.0, done}}, {{3.0, done}}},
    };
    for (const TimelineCase& expected : cases) {
        const FilmShot& shot = *FilmScript::builtIn().shot(expected.id);
        EXPECT_EQ(FilmTimeline(shot, FilmPerformer::app).cues, expected.app) << expected.id;
        EXPECT_EQ(FilmTimeline(shot, FilmPerformer::widgetHelper).cues, expected.widgetHelper) << expected.id;
    }
}

TEST(FilmTimeline, SortsByTimeThenListOrderAndEndsWithDone) {
    // Seven actions out of order, with ties at 1.0 and at zero. Negative zero equals zero, so
    // "third" and "fourth" tie as well and keep their list order. PressNextTrack belongs to the
    // app and must be missing from the helper's cues.
    const FilmShot shot(FilmShot::Draft{.id = "t",
                                        .duration = 2,
                                        .actions = {{1.0, Action::SetWidgetSetting{"A", "k", "first"}},
                                                    {0.5, Action::SetWidgetSetting{"A", "k", "second"}},
                                                    {3, Action::LandScrobble{}},
                                                    {1.0, Action::PressNextTrack{}},
                                                    {-0.0, Action::SetWidgetSetting{"A", "k", "third"}},
                                                    {0.0, Action::SetWidgetSetting{"A", "k", "fourth"}},
                                                    {1.0, Action::SetWidgetSetting{"A", "k", "fifth"}}}});
    const auto setting = [](std::string value) {
        return FilmAction(Action::SetWidgetSetting{"A", "k", std::move(value)});
    };
    // Done is appended after sorting rather than sorted in: its time is 2, yet it follows the
    // scrobble at 3.
    EXPECT_THAT(
        FilmTimeline(shot, FilmPerformer::widgetHelper).cues,
        ElementsAre(FilmTimeline::Entry{0, setting("third")}, FilmTimeline::Entry{0, setting("fourth")},
                    FilmTimeline::Entry{0.5, setting("second")}, FilmTimeline::Entry{1, setting("first")},
                    FilmTimeline::Entry{1, setting("fifth")},
                    FilmTimeline::Entry{3, FilmAction(Action::LandScrobble{})},
                    FilmTimeline::Entry{2, FilmCueCase::Done{}}));
    // A time that is no number still sorts, after every other.
    FilmShot odd = shot;
    // Put first in the list so that keeping its place would be noticed. A plain less-than on times
    // isn't a valid sort order once a NaN is present, so the sort has to rank it explicitly.
    odd.actions.insert(odd.actions.begin(),
                       {std::numeric_limits<double>::quiet_NaN(), Action::LandScrobble{}});
    const auto cues = FilmTimeline(odd, FilmPerformer::widgetHelper).cues;
    // Six helper actions, the added one and Done. Fatal because fixed indices are read next.
    ASSERT_EQ(cues.size(), 8u);
    // NaN never equals itself, so comparing whole entries would fail here even when the order is
    // right.
    EXPECT_TRUE(std::isnan(cues[6].time));
    EXPECT_EQ(cues[5], (FilmTimeline::Entry{3, FilmAction(Action::LandScrobble{})}));

    EXPECT_EQ(performer(Action::PressNextTrack{}), FilmPerformer::app);
    EXPECT_EQ(performer(Action::SetDockCover{}), FilmPerformer::app);
}

TEST(FilmTimeline, RebasesToAClockAndMeasuresElapsedTime) {
    const FilmTimeline timeline(FilmScript::builtIn().shots[6], FilmPerformer::app);
    // The new start lies one second after the old one, so each time drops by 1. Cues already past
    // are clamped to zero rather than dropped: 0.4 and 1.0 both become 0, and 2.4 becomes 1.4.
    const FilmTimeline later = timeline.rebased(10, 11);
    ASSERT_EQ(later.cues.size(), 3u);
    EXPECT_EQ(later.cues[0].time, 0);
    EXPECT_EQ(later.cues[1].time, 0);
    EXPECT_EQ(later.cues[2].time, 2.4 - 1.0);
    EXPECT_EQ(later.cues[2].cue, timeline.cues[2].cue);
    EXPECT_EQ(timeline.rebased(5, 5), timeline);
    // The difference comes first: 0.4 - (0.30000000000000004 - 0.1), not (0.4 - 0.30000000000000004) + 0.1.
    EXPECT_EQ(timeline.rebased(0.1, 0.30000000000000004).cues[0].time, 0.4 - (0.30000000000000004 - 0.1));
    // A NaN start must also end at zero. The clamp depends on operand order, because std::max
    // returns its first argument when the comparison with NaN is false.
    EXPECT_EQ(timeline.rebased(0, std::nan("")).cues[0].time, 0);

    EXPECT_EQ(FilmTimeline::elapsed(std::nullopt, 7.5), std::nullopt);
    EXPECT_EQ(FilmTimeline::elapsed(5, 7.5), 2.5);
    // With a second clock the result is the fourth argument plus the second minus the third, less
    // the start: 25 + (150 - 20) - 100 = 55.
    EXPECT_EQ(FilmTimeline::elapsed(100, 150, 20, 25), 55);
    EXPECT_EQ(FilmTimeline::elapsed(std::nullopt, 150, 20, 25), std::nullopt);
    // The two large readings have to cancel before anything small is added. Doubles near 1e16 are
    // 2 apart, so adding 0.3 to one of them first would lose it.
    EXPECT_EQ(FilmTimeline::elapsed(0.1, 1e16, 1e16, 0.3), 0.3 + (1e16 - 1e16) - 0.1);
}

TEST(FilmSurfaceLayout, CentresWithItsOriginRoundedAwayFromZero) {
    // In the second row (1280 - 301) / 2 = 489.5 becomes 490. In the third, -1280 + 489.5 = -790.5
    // becomes -791, where adding a half and flooring would give -790. The size is never rounded,
    // as the 10.5 in the last row shows.
    const std::tuple<FilmSize, FilmRect, FilmRect> cases[] = {
        {{320, 640}, {0, 0, 1280, 720}, {480, 40, 320, 640}},
        {{301, 301}, {0, 0, 1280, 720}, {490, 210, 301, 301}},
        {{301, 301}, {-1280, -720, 1280, 720}, {-791, -511, 301, 301}},
        {{10.5, 3}, {0, 0, 0, 0}, {-5, -2, 10.5, 3}},
    };
    for (const auto& [size, frame, centered] : cases)
        EXPECT_EQ(FilmSurfaceLayout::centered(size, frame), centered) << size.width << " in " << frame.x;
}

// Measured rectangles, as the performers would write them.
const FilmFrames measured{
    {"popover.loveButton", {600, 560, 40, 40}},
    {"settings.statusBar.loveToggle", {820, 300, 40, 24}},
    {"widget.Activity.day-23", {700, 400, 20, 20}},
    {"widget.Activity.day-31", {560, 420, 20, 20}},
    {"widget.Activity.day-37", {680, 440, 20, 20}},
    {"widget.GenreTrends.band-1", {400, 300, 120, 30}},
    {"widget.GenreTrends.band-0", {400, 250, 120, 30}},
    {"widget.ListeningClock.hour-19", {500, 300, 30, 30}},
    {"widget.ListeningClock.hour-21", {560, 250, 30, 30}},
    {"widget.ListeningClock.hour-23", {625, 230, 30, 30}},
    {"widget.ListeningClock.hour-1", {690, 250, 30, 30}},
    {"widget.ListeningClock.hour-3", {750, 300, 30, 30}},
};

// Resolves a shot's pointer steps against the measured table. The id must exist, since the lookup
// result is dereferenced unchecked.
std::vector<FilmPointerSample> path(std::string_view id) {
    return FilmScript::builtIn().shot(id)->pointerSamples(measured);
}

// Time and event must match exactly; only the position, which goes through square roots and
// trigonometry, is allowed 1e-9 of error.
MATCHER_P4(IsAt, time, x, y, event, "") {
    return arg.time == time && std::abs(arg.x - x) <= 1e-9 && std::abs(arg.y - y) <= 1e-9 &&
           arg.event == event;
}

const FilmPointerEvent move = Event::Move{};

TEST(FilmBuiltInPointer, ClicksThePopoversLoveButton) {
    const auto samples = path("01-popover");
    // 1 + 84 for the glide + 2 for the click + 144 for the hover.
    ASSERT_EQ(samples.size(), 231u);
    // The wait of 0.35 seconds before the glide emits no samples, so index 1 already belongs to
    // the glide. Moving steps yield 120 samples a second: 0.7 seconds make 84 and 1.2 seconds make
    // 144.
    EXPECT_THAT(samples[0], IsAt(0, 980, 520, move));
    // Halfway the bow is whole: (800, 550) + N b with L = hypot(-360, 60), side -1 and bow
    // (0.05 + 0.05 u) L for u = 0.7594238867913842, the unit of the seed's third draw.
    EXPECT_THAT(samples[42], IsAt(0.35 + 0.5 * 0.7, 805.2782716603741, 581.6696299622449, move));
    // The bow has vanished at the end of the glide, which lands on the centre of the measured
    // button, (600 + 20, 560 + 20).
    EXPECT_THAT(samples[84], IsAt(0.35 + 0.7, 620, 580, move));
    EXPECT_THAT(samples[85], IsAt((0.35 + 0.7) + 0.08, 620, 580, FilmPointerEvent(Event::Down{})));
    EXPECT_THAT(samples[86], IsAt(((0.35 + 0.7) + 0.08) + 0.07, 620, 580, FilmPointerEvent(Event::Up{})));
    // Here the click's length enters as one sum, 0.08 + 0.07, which is 0.15000000000000002 in
    // doubles. The release above adds the two parts one after the other, so the groupings must not
    // be merged.
    const double hoverStart = (0.35 + 0.7) + 0.15000000000000002;
    EXPECT_THAT(samples[87].time, hoverStart + 1.0 / 144 * 1.2);
    EXPECT_THAT(samples[230], IsAt(hoverStart + 1.2, 620, 580, move));
    // Between its ends the hover may drift up to 1.5 points from the target. It returns to the
    // exact centre on its last sample.
    for (std::size_t index = 87; index < 230; ++index)
        EXPECT_LE(samples[index].point().distance({620, 580}), 1.5 + 1e-12) << index;
    EXPECT_EQ(samples.back().time, FilmPointerChoreography::duration(FilmScript::builtIn().shots[0].pointer));
}

TEST(FilmBuiltInPointer, ScrollsTheCDCaseUnderAHiddenCursor) {
    const auto samples = path("03-cdcase");
    ASSERT_EQ(samples.size(), 242u);
    EXPECT_THAT(samples[0], IsAt(0, 970, 560, move));
    EXPECT_THAT(samples[30], IsAt(0.05 + 0.25, 640, 380, move));
    double sentX = 0;
    double sentY = 0;
    // The scroll spans 240 steps but only 210 carry a distance: steps that change neither rounded
    // total send nothing. The closing event is checked separately below.
    for (std::size_t index = 31; index < 241; ++index) {
        const auto& scroll = std::get<Event::Scroll>(samples[index].event);
        EXPECT_EQ(samples[index].point(), (FilmPoint{640, 380}));
        EXPECT_EQ(scroll.phase, index == 31 ? FilmScrollPhase::began : FilmScrollPhase::changed);
        // Each event carries the difference between successive rounded totals, so the sums hit the
        // full distance without rounding errors piling up.
        sentX += scroll.dx;
        sentY += scroll.dy;
        // At half time the totals are round(523.5) and -15.
        if (samples[index].time == 0.3 + 0.5 * 2.0) {
            EXPECT_EQ(sentX, 524);
            EXPECT_EQ(sentY, -15);
        }
    }
    EXPECT_EQ(sentX, 1047);
    EXPECT_EQ(sentY, -30);
    // The first whole point is sent at 9/240 of the way: 1047 smootherstep(8/240) is 0.37, of 9/240 0.52.
    EXPECT_THAT(samples[31], IsAt(0.3 + 9.0 / 240 * 2.0, 640, 380,
                                  FilmPointerEvent(Event::Scroll{1, -0.0, FilmScrollPhase::began})));
    // The end of the scroll is an event of its own at the full two seconds, with no distance left
    // to send.
    EXPECT_THAT(samples[241],
                IsAt(0.3 + 2.0, 640, 380, FilmPointerEvent(Event::Scroll{0, 0, FilmScrollPhase::ended})));
}

TEST(FilmBuiltInPointer, HoversOverThreeActivityDays) {
    const auto samples = path("04-activity");
    // 1 + 60 + 36 + 30 + 36 + 30 + 54.
    ASSERT_EQ(samples.size(), 247u);
    EXPECT_THAT(samples[0], IsAt(0, 310, 550, move));
    EXPECT_THAT(samples[60], IsAt(0.15 + 0.5, 710, 410, move));
    // Halfway through the first hover: 1.5 points along the draw's angle.
    EXPECT_THAT(samples[78], IsAt((0.15 + 0.5) + 0.5 * 0.3, 710 + 1.5 * std::cos(2.41704733144782),
                                  410 + 1.5 * std::sin(2.41704733144782), move));
    // Each hover finishes on the anchor itself, so the next glide starts from the centre and not
    // from a drifted point.
    EXPECT_THAT(samples[96], IsAt((0.15 + 0.5) + 0.3, 710, 410, move));
    // The nested parentheses repeat the step-by-step addition of durations. Regrouping them can
    // change the last bit and break the exact time check.
    EXPECT_THAT(samples[126], IsAt(((0.15 + 0.5) + 0.3) + 0.25, 570, 430, move));
    EXPECT_THAT(samples[192], IsAt(((((0.15 + 0.5) + 0.3) + 0.25) + 0.3) + 0.25, 690, 450, move));
    EXPECT_THAT(samples[246], IsAt((((((0.15 + 0.5) + 0.3) + 0.25) + 0.3) + 0.25) + 0.45, 690, 450, move));
}

TEST(FilmBuiltInPointer, MovesBetweenGenreBands) {
    const auto samples = path("06-genre-trends");
    ASSERT_EQ(samples.size(), 229u);
    EXPECT_THAT(samples[60], IsAt(0.15 + 0.5, 460, 315, move));
    // Straight up by 50 points, bowing to the right by (0.05 + 0.05 u) 50 for u = 0.7350666853852159.
    EXPECT_THAT(samples[135], IsAt(((0.15 + 0.5) + 0.45) + 0.5 * 0.35,
                                   460 + (0.05 + 0.05 * 0.7350666853852159) * 50, 290, move));
    // Indices follow from the durations: 60 for the first glide, 54 for the hover of 0.45 seconds
    // and 42 for the glide of 0.35 make 156.
    EXPECT_THAT(samples[156], IsAt(((0.15 + 0.5) + 0.45) + 0.35, 460, 265, move));
    EXPECT_THAT(samples[228], IsAt((((0.15 + 0.5) + 0.45) + 0.35) + 0.6, 460, 265, move));
}

TEST(FilmBuiltInPointer, ClicksTheStatusBarsLoveToggle) {
    const auto samples = path("08-status-bar");
    ASSERT_EQ(samples.size(), 243u);
    EXPECT_THAT(samples[0], IsAt(0, 900, 560, move));
    // The straight midpoint from (900, 560) to (840, 312) is (870, 436); the expected point lies
    // beside it by the bow.
    EXPECT_THAT(samples[36], IsAt(0.35 + 0.5 * 0.6, 848.0385362808391, 441.3132573514099, move));
    EXPECT_THAT(samples[72], IsAt(0.35 + 0.6, 840, 312, move));
    EXPECT_THAT(samples[73], IsAt((0.35 + 0.6) + 0.08, 840, 312, FilmPointerEvent(Event::Down{})));
    EXPECT_THAT(samples[74], IsAt(((0.35 + 0.6) + 0.08) + 0.07, 840, 312, FilmPointerEvent(Event::Up{})));
    EXPECT_THAT(samples[242], IsAt(((0.35 + 0.6) + 0.15000000000000002) + 1.4, 840, 312, move));
}

TEST(FilmBuiltInPointer, WalksRoundTheListeningClock) {
    const auto samples = path("09-listening-clock");
    ASSERT_EQ(samples.size(), 253u);
    EXPECT_THAT(samples[0], IsAt(0, 300, 540, move));
    // Centres of the measured rectangles for hours 19, 21, 23, 1 and 3, in the order visited
    // across midnight.
    const FilmPoint hours[] = {{515, 315}, {575, 265}, {640, 245}, {705, 265}, {765, 315}};
    double end = 0.1 + 0.5;
    EXPECT_THAT(samples[60], IsAt(end, 515, 315, move));
    // The glides follow one another without a hover, 36 samples for each 0.3 seconds. The end time
    // is accumulated to match the running addition of the steps.
    for (std::size_t glide = 1; glide < 5; ++glide) {
        end += 0.3;
        EXPECT_THAT(samples[60 + 36 * glide], IsAt(end, hours[glide].x, hours[glide].y, move)) << glide;
    }
    EXPECT_THAT(samples[78], IsAt((0.1 + 0.5) + 0.5 * 0.3, 547.9707158970051, 293.56485907640615, move));
    EXPECT_THAT(samples[252], IsAt(end + 0.4, 765, 315, move));
}

TEST(FilmBuiltInPointer, NeedsEveryMeasuredAnchor) {
    for (const FilmShot& shot : FilmScript::builtIn().shots) {
        for (const FilmAnchor& anchor : shot.measuredAnchors()) {
            // A fresh copy for each anchor leaves exactly one rectangle missing, so the name in
            // the error is unambiguous.
            FilmFrames lacking = measured;
            lacking.erase(anchor.name);
            try {
                (void)shot.pointerSamples(lacking);
                // Reached only when sampling didn't throw, and records a failure without ending
                // the loop.
                ADD_FAILURE() << shot.id << " went without " << anchor.name;
            } catch (const FilmPointerError& error) {
                EXPECT_EQ(error.name(), anchor.name);
            }
        }
    }
    // This track still moves and scrolls, but to a place that needs no measured rectangle, so it
    // can be sampled without any.
    EXPECT_THAT(FilmScript::builtIn().shot("03-cdcase")->measuredAnchors(), testing::IsEmpty());
    EXPECT_THAT(FilmScript::builtIn().shot("01-popover")->measuredAnchors(),
                ElementsAre(FilmAnchor::popoverLoveButton()));
}

} // namespace
} // namespace lyrewave::test
