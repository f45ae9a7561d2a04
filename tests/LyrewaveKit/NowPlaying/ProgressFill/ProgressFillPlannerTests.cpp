/*
 * Checks which drawing plan a progress bar gets from a track's duration, play state and position
 * and from the animation already running. The planner calls go through one helper that fixes the
 * time and both tolerances, so a case names only the inputs it varies. A last test covers the
 * height left to a scroll area.
 */
#include "LyrewaveKit/NowPlaying/ProgressFill/ProgressFillPlanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lyrewave::test {
namespace {

using namespace ProgressFillPlans;

const Date now = Date::since1970(1'800'000'000);

[[nodiscard]] ProgressFillPlan plan(std::optional<double> duration, bool isPlaying, double position,
                                    std::optional<ProgressFillAnchor> anchor = {},
                                    std::optional<double> displayed = {}) {
    return ProgressFillPlanner::plan(duration, isPlaying, position, now, anchor, displayed, 0.5, 3.0);
}

TEST(ProgressFillPlanner, HidesABarWithoutAUsableDuration) {
    const std::optional<double> durations[] = {std::nullopt, 0.0, -3.0, INFINITY, NAN};
    for (const std::optional<double> duration : durations)
        for (const bool playing : {false, true})
            EXPECT_EQ(plan(duration, playing, 10), ProgressFillPlan(Hidden{})) << duration.value_or(-1);
}

TEST(ProgressFillPlanner, HoldsAStillBarAtThePositionsFraction) {
    EXPECT_EQ(plan(120, false, 30), ProgressFillPlan(Still{0.25}));
    EXPECT_EQ(plan(120, false, 150), ProgressFillPlan(Still{1.0}));
    EXPECT_EQ(plan(120, false, -5), ProgressFillPlan(Still{0.0}));
    EXPECT_EQ(plan(120, false, NAN), ProgressFillPlan(Still{0.0}));
    EXPECT_EQ(plan(120, true, 120), ProgressFillPlan(Still{1.0})) << "played to the end";
}

TEST(ProgressFillPlanner, AnimatesToTheEndUnlessTheRunningAnimationIsStillRight) {
    EXPECT_EQ(plan(120, true, 30), ProgressFillPlan(Animate{{0.25, 1.0, 90}}));
    // 30 plus the one second since the anchor gives 31, the reported position, so the animation is
    // left alone.
    const ProgressFillAnchor onTime{30, now - 1, 120};
    EXPECT_EQ(plan(120, true, 31, onTime), ProgressFillPlan(Unchanged{}));

    // This anchor has reached 28 + 1 = 29, two seconds short of 31: more than the 0.5 that keeps
    // an animation, less than the 3.0 that forces a jump. The new animation starts at the
    // displayed 0.24 and runs for the 120 - 31 = 89 seconds left.
    const ProgressFillAnchor behind{28, now - 1, 120};
    EXPECT_EQ(plan(120, true, 31, behind, 0.24), ProgressFillPlan(Animate{{0.24, 1.0, 89}}));
    EXPECT_EQ(plan(120, true, 31, behind), ProgressFillPlan(Animate{{31.0 / 120, 1.0, 89}}));
    EXPECT_EQ(plan(120, true, 31, behind, 1.3), ProgressFillPlan(Animate{{1.0, 1.0, 89}}));
    EXPECT_EQ(plan(120, true, 31, behind, -0.2), ProgressFillPlan(Animate{{0.0, 1.0, 89}}));
    EXPECT_EQ(plan(120, true, 31, behind, NAN), ProgressFillPlan(Animate{{31.0 / 120, 1.0, 89}}))
        << "a displayed fill that is no number is not passed on";

    const ProgressFillAnchor farBehind{20, now - 1, 120};
    EXPECT_EQ(plan(120, true, 31, farBehind, 0.24), ProgressFillPlan(Animate{{31.0 / 120, 1.0, 89}}))
        << "beyond the resync tolerance the bar jumps to the position";
    // 30 + 1 matches the position here, so the different duration alone rules the anchor out.
    const ProgressFillAnchor otherTrack{30, now - 1, 200};
    EXPECT_EQ(plan(120, true, 31, otherTrack, 0.24), ProgressFillPlan(Animate{{31.0 / 120, 1.0, 89}}));
    // Counted back one second, 32 would also give 31; only the date decides.
    const ProgressFillAnchor future{32, now + 1, 120};
    EXPECT_EQ(plan(120, true, 31, future, 0.24), ProgressFillPlan(Animate{{31.0 / 120, 1.0, 89}}))
        << "an anchor dated after now is never still right";
}

TEST(PopoverScrollSizing, LeavesWhatTheOtherPartsNeedAndAtLeastTheMinimum) {
    // 800 - 100 - 50 leaves 650, while 300 - 100 - 50 leaves 150 and is raised to 200. A total of
    // zero or less sets no limit.
    EXPECT_EQ(PopoverScrollSizing::maximumHeight(800, 100, 50, 200), 650);
    EXPECT_EQ(PopoverScrollSizing::maximumHeight(300, 100, 50, 200), 200);
    EXPECT_EQ(PopoverScrollSizing::maximumHeight(0, 100, 50, 200), std::numeric_limits<double>::max());
    EXPECT_EQ(PopoverScrollSizing::maximumHeight(-1, 100, 50, 200), std::numeric_limits<double>::max());
}

} // namespace
} // namespace lyrewave::test
