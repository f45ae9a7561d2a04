/*
 * Pins down how pointer steps turn into timed samples, how scroll deltas become wheel values, and
 * how stage coordinates map to the screen. Whole tracks go through track(), which supplies a
 * start, a seed and frames; the stepper test goes step by step and checks the state kept between
 * calls. Times are compared with ==, so the order of the floating-point additions is part of what
 * is tested. Tolerances appear only for points along a computed path.
 */
#include "LyrewaveKit/Film/Direction/FilmPointerChoreography.h"
#include "LyrewaveKit/Film/Direction/FilmScreenMapping.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace lyrewave::test {
namespace {

namespace Step = FilmPointerStepCase;
namespace Event = FilmPointerEventCase;
using FilmPointerChoreography::samples;

const FilmPointerEvent move = Event::Move{};

// The arguments come in a different order from samples(), which takes the seed before the start.
// With the default empty frames, a glide to a named anchor fails.
std::vector<FilmPointerSample> track(const std::vector<FilmPointerStep>& steps, FilmPoint start = {100, 200},
                                     std::uint64_t seed = 42, const FilmFrames& frames = {}) {
    return samples(steps, seed, start, frames);
}

TEST(FilmPointerChoreography, CountsIntervalsWithoutAHairOfAnInterval) {
    // The rate is 120 intervals a second, and the least count is 1, even for zero or negative
    // durations. In doubles 4.15 * 120 comes out one step above 498, so a plain round-up would
    // give 499.
    const std::pair<double, std::int64_t> cases[] = {
        {0, 1},    {-2, 1},     {1.0 / 120, 1}, {0.25, 30}, {0.5, 60},
        {0.7, 84}, {4.15, 498}, {0.0001, 1},    {2, 240},   {1e10, 1200000000000}};
    for (const auto& [duration, count] : cases)
        EXPECT_EQ(FilmPointerChoreography::sampleCount(duration), count) << duration;
    // 1e17 is finite, but 1e17 * 120 = 1.2e19 is above the int64 limit of about 9.22e18, so it has
    // to be refused before it is converted.
    for (const double refused :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e17, 1e300})
        EXPECT_THROW((void)FilmPointerChoreography::sampleCount(refused), FilmRangeError) << refused;
}

TEST(FilmPointerChoreography, DrawsTheOutputsOfSplitMix64ByIndex) {
    EXPECT_EQ(FilmPointerChoreography::draw(0, 1), 0xE220A8397B1DCDAFu);
    EXPECT_EQ(FilmPointerChoreography::draw(1234567, 1), 6457827717110365317u);
    EXPECT_EQ(FilmPointerChoreography::draw(1234567, 2), 3203168211198807973u);
    // The top 53 bits fit a double exactly and 9007199254740992 is 2^53, so the result lies in [0,
    // 1) without rounding.
    EXPECT_EQ(FilmPointerChoreography::unit(1234567, 1),
              static_cast<double>(6457827717110365317u >> 11) / 9007199254740992.0);
}

TEST(FilmPointerChoreography, StartsWithOneMoveAndTimesClicksInDoubles) {
    EXPECT_THAT(track({}), testing::ElementsAre(FilmPointerSample{0, 100, 200, move}));

    EXPECT_THAT(track({Step::Click{}}),
                testing::ElementsAre(FilmPointerSample{0, 100, 200, move},
                                     FilmPointerSample{0.08, 100, 200, Event::Down{}},
                                     FilmPointerSample{0.15000000000000002, 100, 200, Event::Up{}}));
    // 0.08 + 0.07 is not the double nearest to 0.15. The duration has to be the same sum, or the
    // click would end just before its own up event.
    EXPECT_EQ(FilmPointerStep(Step::Click{}).duration(), 0.15000000000000002);

    // The pause makes no sample; the up is (0.4 + 0.08) + 0.07 and a second click starts at 0.4 + 0.15...2.
    const auto clicks = track({Step::Pause{0.4}, Step::Click{}, Step::Click{}});
    ASSERT_EQ(clicks.size(), 5u);
    EXPECT_EQ(clicks[1].time, 0.4 + 0.08);
    EXPECT_EQ(clicks[2].time, (0.4 + 0.08) + 0.07);
    EXPECT_EQ(clicks[3].time, (0.4 + 0.15000000000000002) + 0.08);
    EXPECT_EQ(FilmPointerChoreography::duration({Step::Pause{0.4}, Step::Click{}, Step::Click{}}),
              0.4 + 0.15000000000000002 + 0.15000000000000002);
}

TEST(FilmPointerChoreography, HoversInASmallLoopAndComesBack) {
    const auto hover = track({Step::Pause{0.3}, Step::Hover{0.5}});
    ASSERT_EQ(hover.size(), 61u);
    // Index 60 is left out because the loop closes there: the last sample is exactly on the start
    // point again, at distance 0.
    for (std::size_t index = 1; index < 60; ++index) {
        EXPECT_EQ(hover[index].time, 0.3 + static_cast<double>(index) / 60 * 0.5);
        // 1.5 is reached at half time, and may be passed by a rounding error.
        EXPECT_LE(hover[index].point().distance({100, 200}), 1.5 + 1e-12) << index;
        EXPECT_GT(hover[index].point().distance({100, 200}), 0) << index;
    }
    EXPECT_NEAR(hover[30].point().distance({100, 200}), 1.5, 1e-12);
    EXPECT_EQ(hover.back(), (FilmPointerSample{0.3 + 0.5, 100, 200, move}));
}

TEST(FilmPointerChoreography, GlidesWithABowThatPeaksHalfway) {
    // Seed 42's first draw is odd: the bow goes to the left of the direction of travel, -y here.
    const FilmFrames frames{{"far", {1000, 0, 0, 0}}, {"near", {2, 1, 2, 2}}};
    const auto far = track({FilmPointerStep(Step::MoveTo{{"far", {}}, {}, 1})}, {0, 0}, 42, frames);
    ASSERT_EQ(far.size(), 121u);
    // At half time the easing gives 0.5, so x is 500 and the bow shows its full 48 points. At the
    // end the bow must be gone, or the next step would start beside the target.
    EXPECT_EQ(far[60], (FilmPointerSample{0.5, 500, -48, move}));
    EXPECT_EQ(far.back(), (FilmPointerSample{1, 1000, 0, move}));
    EXPECT_NEAR(far[1].x, 1000 * FilmPointerChoreography::smootherstep(1.0 / 120), 1e-9);

    // Shorter than 4 points: straight, at the centre of the frame moved by the offset.
    const auto near =
        track({FilmPointerStep(Step::MoveTo{{"near", ".x"}, {0.5, -1}, 0.25})}, {0, 0}, 42, frames);
    // The centre (3, 2) moved by (0.5, -1) is (3.5, 1). That is about 3.64 away, under the limit
    // of 4, and 0.25 s gives 30 samples after the start.
    ASSERT_EQ(near.size(), 31u);
    for (const FilmPointerSample& sample : near)
        EXPECT_NEAR(sample.y, sample.x * (1.0 / 3.5), 1e-12) << sample.time;
    EXPECT_EQ(near.back(), (FilmPointerSample{0.25, 3.5, 1, move}));
}

TEST(FilmPointerChoreography, ScrollsInWholeNumbersThatAddUp) {
    const auto scroll = track({Step::Pause{1}, Step::Scroll{0, -30, 2}});
    ASSERT_GE(scroll.size(), 3u);
    double sumY = 0;
    // The first sample is the start move and the last is the ended event, so only those between
    // carry deltas. Each is the change in the rounded running total, which keeps the sum at -30.
    // Nothing is sent until 30 * smootherstep reaches 0.5, so the first event comes well after the
    // step begins.
    for (std::size_t index = 1; index + 1 < scroll.size(); ++index) {
        const auto& event = std::get<Event::Scroll>(scroll[index].event);
        EXPECT_EQ(event.dx, 0);
        EXPECT_EQ(event.dy, std::round(event.dy));
        EXPECT_NE(event.dy, 0);
        EXPECT_EQ(event.phase, index == 1 ? FilmScrollPhase::began : FilmScrollPhase::changed);
        sumY += event.dy;
    }
    EXPECT_EQ(sumY, -30);
    // smootherstep first passes 1/60 between 30/240 and 31/240.
    EXPECT_EQ(scroll[1].time, 1 + 31.0 / 240 * 2);
    EXPECT_EQ(
        scroll.back(),
        (FilmPointerSample{3, 100, 200, Event::Scroll{.dx = 0, .dy = 0, .phase = FilmScrollPhase::ended}}));

    // With nothing to scroll there is no began event, yet the ended one still comes at the step's
    // end. A reader of the track must accept an end without a beginning.
    EXPECT_THAT(
        track({Step::Scroll{0, 0, 2}}),
        testing::ElementsAre(FilmPointerSample{0, 100, 200, move},
                             FilmPointerSample{2, 100, 200, Event::Scroll{0, 0, FilmScrollPhase::ended}}));
    // 2.5 rounds away from zero to 3; a total that rounds to 0 sends nothing.
    const auto small = track({Step::Scroll{2.5, -0.4, 0}});
    // A duration of 0 still has one interval, so the delta and the end share time 0 and only their
    // order in the list separates them. -0.4 rounds to -0.0, which compares equal to 0.
    EXPECT_THAT(small, testing::ElementsAre(
                           FilmPointerSample{0, 100, 200, move},
                           FilmPointerSample{0, 100, 200, Event::Scroll{3, -0.0, FilmScrollPhase::began}},
                           FilmPointerSample{0, 100, 200, Event::Scroll{0, 0, FilmScrollPhase::ended}}));
}

TEST(FilmPointerChoreography, ASeedChangesOnlyWhereGlidesAndHoversWander) {
    const FilmFrames frames{{"button", {600, 300, 40, 20}}};
    const std::vector<FilmPointerStep> steps{Step::Pause{0.1}, Step::MoveTo{{"button", {}}, {3, 4}, 0.7},
                                             Step::Click{}, Step::Hover{0.4}, Step::Scroll{12, -7, 0.5}};
    const auto first = track(steps, {10, 10}, 1, frames);
    EXPECT_EQ(track(steps, {10, 10}, 1, frames), first);
    const auto other = track(steps, {10, 10}, 2, frames);
    ASSERT_EQ(other.size(), first.size());
    bool wandered = false;
    for (std::size_t index = 0; index < first.size(); ++index) {
        EXPECT_EQ(other[index].time, first[index].time) << index;
        EXPECT_EQ(other[index].event, first[index].event) << index;
        // Index 84 is the glide's last sample: one start sample, none for the pause, then 0.7 *
        // 120 = 84. The wandering has to be over there, so both seeds meet at the target.
        if (!std::holds_alternative<Event::Move>(first[index].event) || index == 0 || index == 84)
            EXPECT_EQ(other[index].point(), first[index].point()) << index;
        wandered = wandered || other[index].point() != first[index].point();
    }
    // Without this check the test would also pass if the seed had no effect at all.
    EXPECT_TRUE(wandered);
    EXPECT_EQ(first[84], (FilmPointerSample{0.1 + 0.7, 623, 314, move}));
}

TEST(FilmPointerStepper, LeavesAFailedStepAsItWas) {
    const std::vector<FilmPointerStep> steps{Step::Hover{0.1}, Step::MoveTo{{"missing", ".sel"}, {}, 0.5},
                                             Step::Pause{std::numeric_limits<double>::infinity()}};
    FilmPointerStepper stepper(steps, 7, {1, 2});
    const FilmFrames none;
    const FilmAnchorResolve refuse = [](const FilmAnchor& anchor) -> FilmRect {
        throw FilmPointerError::unresolvedAnchor(anchor.name);
    };
    // 0.1 * 120 = 12, without the start sample that a whole track puts in front.
    EXPECT_EQ(stepper.nextSamples(none, refuse).size(), 12u);
    try {
        (void)stepper.nextSamples(none, refuse);
        ADD_FAILURE() << "the glide resolved";
    } catch (const FilmPointerError& error) {
        EXPECT_EQ(error, FilmPointerError::unresolvedAnchor("missing"));
    }
    // Index, start time and position still describe the state after the hover, so the same step
    // can be tried again with another resolver, as happens next.
    EXPECT_EQ(stepper.nextStepIndex(), 1);
    EXPECT_EQ(stepper.nextStepStartTime(), 0.1);
    EXPECT_EQ(stepper.position(), (FilmPoint{1, 2}));

    // The table comes first; the resolver is asked only for what it lacks, with the whole anchor.
    std::vector<FilmAnchor> asked;
    const auto glide = stepper.nextSamples(none, [&asked](const FilmAnchor& anchor) {
        asked.push_back(anchor);
        return FilmRect{10, 20, 0, 0};
    });
    EXPECT_THAT(asked, testing::ElementsAre(FilmAnchor{"missing", ".sel"}));
    EXPECT_EQ(glide.back(), (FilmPointerSample{0.1 + 0.5, 10, 20, move}));

    // A pause makes no samples, but its length is still added to the clock, so an infinite one is
    // refused too.
    EXPECT_THROW((void)stepper.nextSamples(none, refuse), FilmRangeError);
    EXPECT_EQ(stepper.nextStepIndex(), 2);
    EXPECT_EQ(stepper.nextStepStartTime(), 0.6);
    EXPECT_FALSE(stepper.isFinished());

    for (const FilmPointerStep& refused :
         {FilmPointerStep(Step::Hover{1e300}), FilmPointerStep(Step::Scroll{std::nan(""), 0, 1}),
          FilmPointerStep(Step::MoveTo{{"a", {}}, {}, -std::numeric_limits<double>::infinity()})}) {
        FilmPointerStepper failing({refused}, 7, {1, 2});
        // The table holds "a", so the glide cannot fail for its anchor, only for its duration.
        // Minus infinity is refused although a finite negative duration counts as one interval.
        EXPECT_THROW((void)failing.nextSamples({{"a", {}}}, refuse), FilmRangeError);
        EXPECT_EQ(failing.nextStepIndex(), 0);
        EXPECT_EQ(failing.nextStepStartTime(), 0);
    }

    // With no steps left the stepper returns an empty list and does not call the resolver, which
    // would throw here.
    FilmPointerStepper done({}, 7, {1, 2});
    EXPECT_TRUE(done.isFinished());
    EXPECT_EQ(done.currentStep(), nullptr);
    EXPECT_TRUE(done.nextSamples(refuse).empty());
}

TEST(FilmPointerChoreography, FailsTheWholeTrackOnAnAnchorWithoutFrame) {
    // The hover before the glide is valid, but its samples are not handed out either: the error
    // replaces the whole track.
    try {
        (void)track({Step::Hover{0.2}, Step::MoveTo{{"gone", {}}, {}, 0.2}});
        ADD_FAILURE() << "the track was made";
    } catch (const FilmPointerError& error) {
        EXPECT_EQ(error.name(), "gone");
        EXPECT_EQ(error.kind(), FilmPointerError::Kind::unresolvedAnchor);
    }
    // The whole dotted name is the key, and the selector plays no part in the lookup. A frame
    // without size is its own centre, so the result is (640 - 330, 360 + 190).
    const FilmFrames frames{{"stage.center", {640, 360, 0, 0}}};
    EXPECT_EQ(FilmPointerChoreography::point({{"stage.center", ".ignored"}, {-330, 190}}, frames),
              (FilmPoint{310, 550}));
    EXPECT_THROW((void)FilmPointerChoreography::point({{"stage.top", {}}, {}}, frames), FilmPointerError);
}

TEST(FilmScrollWheel, NegatesRoundedDeltas) {
    using enum FilmScrollPhase;
    // The vertical value comes first and both are negated: dx 3 and dy -30 become 30 and -3. The
    // phases began, changed and ended go out as 1, 2 and 4.
    const std::tuple<double, double, FilmScrollPhase, FilmScrollWheel> cases[] = {
        {3, -30, began, {30, -3, 1, 0}},
        {0, 2.5, changed, {-3, 0, 2, 0}},
        {0, -2.5, changed, {3, 0, 2, 0}},
        {-0.0, -0.0, ended, {0, 0, 4, 0}},
        {0, 2147483648.0, changed, {std::numeric_limits<std::int32_t>::min(), 0, 2, 0}},
    };
    for (const auto& [dx, dy, phase, wheel] : cases)
        EXPECT_EQ(FilmScrollWheel::of(dx, dy, phase), wheel) << dx << " " << dy;
    // The range is lopsided because of the negation: 2147483648 becomes the lowest int32 and fits,
    // while -2147483648 becomes one more than the highest.
    for (const double refused : {std::numeric_limits<double>::infinity(), std::nan(""), -2147483648.0, 1e20})
        EXPECT_THROW((void)FilmScrollWheel::of(0, refused, began), FilmRangeError) << refused;

    EXPECT_EQ(FilmScrollWheel::of(FilmPointerEvent(Event::Down{})), std::nullopt);
    EXPECT_EQ(FilmScrollWheel::of(FilmPointerEvent(Event::Scroll{0, 0, ended})),
              (FilmScrollWheel{0, 0, 4, 0}));
}

TEST(FilmScreenMapping, CentresTheStageInsideItsBoundsAndConverts) {
    const FilmScreenMapping mapping({0, 0, 1440, 875}, {0, 0, 1440, 900}, 900);
    // The second rectangle sets the centre: (1440 - 1280) / 2 = 80 and (900 - 720) / 2 = 90. The
    // first only limits the result; centring in its height of 875 would give 77.5.
    EXPECT_EQ(mapping.stageFrame(), (FilmRect{80, 90, 1280, 720}));
    // Screen y counts upwards and global y downwards, flipped by the third argument. The stage's
    // top edge is at 90 + 720 = 810 on the screen and at 900 - 810 = 90 globally.
    EXPECT_EQ(mapping.screenPoint({0, 0}), (FilmPoint{80, 810}));
    EXPECT_EQ(mapping.globalPoint({0, 0}), (FilmPoint{80, 90}));
    EXPECT_EQ(mapping.globalPoint({640, 360}), (FilmPoint{720, 450}));
    EXPECT_EQ(mapping.stagePointFromScreen({80, 810}), (FilmPoint{0, 0}));
    EXPECT_EQ(mapping.stagePointFromGlobal({1360, 810}), (FilmPoint{1280, 720}));
    EXPECT_EQ(mapping.screenRect({480, 40, 320, 640}), (FilmRect{560, 130, 320, 640}));
    EXPECT_EQ(mapping.stageRectFromScreen({560, 130, 320, 640}), (FilmRect{480, 40, 320, 640}));

    // Too small a screen: the upper limits win.
    EXPECT_EQ(FilmScreenMapping({0, 0, 1024, 700}, {0, 0, 1024, 768}, 768).stageFrame(),
              (FilmRect{-256, -20, 1280, 720}));
    // The centre is kept inside the bounds, and a half-point origin rounds away from zero.
    EXPECT_EQ(FilmScreenMapping({0, 0, 2000, 1000}, {1500, 0, 1000, 1000}, 1000).stageFrame(),
              (FilmRect{720, 140, 1280, 720}));
    // The centre -1998.5 less half the width is -2638.5, which rounds to -2639. In y, 0.5 - 360 =
    // -359.5 is raised to the lower bound 0.
    EXPECT_EQ(FilmScreenMapping({-3000, 0, 3000, 1000}, {-1999, 0, 1, 1}, 1000).stageFrame(),
              (FilmRect{-2639, 0, 1280, 720}));
    EXPECT_EQ(FilmScreenMapping({0, 0, 1440, 900}, {0, 0, 1440, 900}, 900),
              FilmScreenMapping({0, 0, 1440, 900}, {0, 0, 1440, 900}, 900));
}

} // namespace
} // namespace lyrewave::test
