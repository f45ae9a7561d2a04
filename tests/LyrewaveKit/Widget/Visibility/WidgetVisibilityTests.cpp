/*
 * Covers when widget windows come to the front and when they are ordered out. Plain functions
 * decide from the player's state, the manifest and the user's choice which windows belong on
 * screen, and a debouncer puts off the hiding that follows the end of playback. Because the
 * debouncer asks for playback again when its delay runs out, a test can change the desktop between
 * request and deadline. Two of its tests step a manual clock and one waits on the real event loop.
 * The last test compares active widgets with shown ones.
 */
#include "LyrewaveKit/Widget/Visibility/WidgetActivationDrift.h"
#include "LyrewaveKit/Widget/Visibility/WidgetHideDebouncer.h"
#include "LyrewaveKit/Widget/Visibility/WidgetPlaybackVisibility.h"
#include "Platform/Async/ManualClock.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <chrono>

namespace lyrewave::test {
namespace {

namespace Visibility = WidgetPlaybackVisibility;
using Visibility::ChoiceChangePlan;
using Visibility::WindowState;

TEST(WidgetPlaybackVisibility, ShowsWithPlaybackOrAlways) {
    const std::pair<PlayerState, bool> states[] = {
        {PlayerState::unknown, false}, {PlayerState::stopped, false},       {PlayerState::playing, true},
        {PlayerState::paused, true},   {PlayerState::fastForwarding, true}, {PlayerState::rewinding, true}};
    // The form with three arguments follows the state only if both flags are true; a single false
    // one means no playback, even for a playing state. Paused counts as playback, stopped and
    // unknown don't.
    for (const auto& [state, has] : states) {
        EXPECT_EQ(Visibility::hasPlayback(state), has) << int(state);
        EXPECT_EQ(Visibility::hasPlayback(true, true, state), has) << int(state);
        EXPECT_FALSE(Visibility::hasPlayback(true, false, state));
        EXPECT_FALSE(Visibility::hasPlayback(false, true, state));
    }
    // The flag marks a window that is always visible, which is why "a" remains without playback
    // and "b" doesn't.
    const std::map<std::string, bool> windows = {{"a", true}, {"b", false}};
    EXPECT_EQ(Visibility::idsToShow(windows, true), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(Visibility::idsToShow(windows, false), (std::set<std::string>{"a"}));
}

TEST(WidgetPlaybackVisibility, LetsTheUserChooseOnlyWhereTheManifestAllows) {
    struct Case {
        std::optional<bool> alwaysVisible, supportsNoPlayback, override_;
        bool result;
    };
    // The user's choice counts only where supportsNoPlayback is true; elsewhere alwaysVisible
    // decides, and an unset value counts as false. So {true, unset, false} stays visible against
    // the user's choice, while {unset, true, true} becomes visible through it.
    const Case cases[] = {
        {{}, {}, true, false},  {false, false, true, false}, {true, {}, false, false},
        {true, {}, {}, true},   {true, false, {}, true},     {{}, true, {}, false},
        {{}, true, true, true}, {false, true, false, false},
    };
    for (const Case& c : cases) {
        WidgetManifest manifest;
        manifest.alwaysVisible = c.alwaysVisible;
        manifest.supportsNoPlayback = c.supportsNoPlayback;
        EXPECT_EQ(Visibility::isAlwaysVisible(manifest, c.override_), c.result)
            << testing::PrintToString(c.alwaysVisible) << testing::PrintToString(c.supportsNoPlayback)
            << testing::PrintToString(c.override_);
    }
}

TEST(WidgetPlaybackVisibility, PlansAChangeOfTheUsersChoice) {
    // In each state the first flag says that the window is always visible, the second that it is
    // on screen now.
    const std::map<std::string, WindowState> windows = {{"always shown", {true, true}},
                                                        {"always hidden", {true, false}},
                                                        {"shown", {false, true}},
                                                        {"hidden", {false, false}}};
    struct Case {
        bool ignoresPlayback, hasPlayback;
        ChoiceChangePlan plan;
    };
    // "always hidden" comes to the front in every row. For the ordinary windows, playback brings
    // "hidden" forward, and its absence leaves "shown" to a delayed hide. When playback is
    // ignored, "shown" is ordered out at once, whether or not something plays.
    const Case cases[] = {
        {false, false, {.orderFront = {"always hidden"}, .scheduleHide = true}},
        {false, true, {.orderFront = {"always hidden", "hidden"}}},
        {true, true, {.orderFront = {"always hidden"}, .orderOut = {"shown"}}},
        {true, false, {.orderFront = {"always hidden"}, .orderOut = {"shown"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Visibility::choiceChangePlan(windows, c.ignoresPlayback, c.hasPlayback), c.plan)
            << c.ignoresPlayback << c.hasPlayback;
    // A scheduled hide alone makes a plan count as not empty: the same window needs nothing during
    // playback, and without it only scheduleHide is set.
    EXPECT_TRUE(Visibility::choiceChangePlan({{"shown", {false, true}}}, false, true).isEmpty());
    EXPECT_FALSE(Visibility::choiceChangePlan({{"shown", {false, true}}}, false, false).isEmpty());
}

/// A debouncer over a desktop of windows, and what it ordered out.
struct Desktop {
    // Read through a callback, so a change made after scheduleHide() still counts at the deadline.
    bool playing = false;
    std::map<std::string, bool> windows = {{"always", true}, {"a", false}, {"b", false}};
    std::vector<std::set<std::string>> orderedOut;

    // The callbacks hold this, so the desktop must stay in place and outlive the debouncer. The
    // tests declare it first, which destroys it last.
    std::unique_ptr<WidgetHideDebouncer> debouncer(double delay, WidgetHideDebouncer::Schedule schedule) {
        return std::make_unique<WidgetHideDebouncer>(
            delay, std::move(schedule), [this] { return playing; }, [this] { return windows; },
            [this](const std::set<std::string>& ids) { orderedOut.push_back(ids); });
    }
};

TEST(WidgetHideDebouncer, HidesOnceADelayAfterTheFirstRequestOnTheManualClock) {
    ManualClock clock;
    Desktop desktop;
    const auto debouncer =
        desktop.debouncer(Visibility::hideDelay, WidgetHideDebouncer::mainQueueSchedule(clock));
    EXPECT_FALSE(debouncer->cancelPendingHide());
    debouncer->scheduleHide();
    // The second request comes at 1 s and doesn't move the deadline. After 499 ms more the hide is
    // still pending at 1.499 s, and one further millisecond runs it, 1.5 s after the first
    // request.
    clock.advance(1s);
    debouncer->scheduleHide();
    clock.advance(499ms);
    EXPECT_TRUE(debouncer->isPending());
    EXPECT_TRUE(desktop.orderedOut.empty());
    clock.advance(1ms);
    EXPECT_EQ(desktop.orderedOut, (std::vector<std::set<std::string>>{{"a", "b"}}));
    EXPECT_FALSE(debouncer->isPending());
    // Shows that the second request left no hide of its own behind.
    clock.advance(10s);
    EXPECT_EQ(desktop.orderedOut.size(), 1U);

    // Playback that comes back in time keeps the windows, without a cancel.
    debouncer->scheduleHide();
    desktop.playing = true;
    // The deadline passes during playback: nothing is ordered out, yet the request is used up and
    // no longer pending.
    clock.advance(2s);
    EXPECT_EQ(desktop.orderedOut.size(), 1U);
    EXPECT_FALSE(debouncer->isPending());

    // A cancelled hide never runs; a new one waits the whole delay again.
    desktop.playing = false;
    debouncer->scheduleHide();
    clock.advance(1s);
    EXPECT_TRUE(debouncer->cancelPendingHide());
    EXPECT_FALSE(debouncer->isPending());
    // At 1.4 s after this request, 2.4 s after the cancelled one, nothing has run; the last 100 ms
    // complete the delay.
    debouncer->scheduleHide();
    clock.advance(1400ms);
    EXPECT_EQ(desktop.orderedOut.size(), 1U);
    clock.advance(100ms);
    EXPECT_EQ(desktop.orderedOut.size(), 2U);
}

TEST(WidgetHideDebouncer, DoesNothingOnceItIsGone) {
    ManualClock clock;
    Desktop desktop;
    auto debouncer = desktop.debouncer(1.5, WidgetHideDebouncer::mainQueueSchedule(clock));
    debouncer->scheduleHide();
    // Destroyed with a hide still pending. Passing the deadline afterwards must reach neither the
    // object nor its callbacks.
    debouncer.reset();
    clock.advance(2s);
    EXPECT_TRUE(desktop.orderedOut.empty());
}

TEST(WidgetHideDebouncer, HidesOnTheRealEventLoop) {
    Desktop desktop;
    const auto debouncer = desktop.debouncer(0.3, WidgetHideDebouncer::mainQueueSchedule());
    Desktop other;
    const auto cancelled = other.debouncer(0.1, WidgetHideDebouncer::mainQueueSchedule());
    // Taken before the requests, so the measured time can't come out shorter than the delay. Only
    // a lower bound is checked, which also holds on a slow machine.
    const auto start = std::chrono::steady_clock::now();
    cancelled->scheduleHide();
    debouncer->scheduleHide();
    debouncer->scheduleHide();
    EXPECT_TRUE(cancelled->cancelPendingHide());
    ASSERT_TRUE(waitUntil([&] { return !desktop.orderedOut.empty(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(desktop.orderedOut, (std::vector<std::set<std::string>>{{"a", "b"}}));
    // Its deadline came before the other's, so it would have run by now.
    EXPECT_TRUE(other.orderedOut.empty());
}

TEST(WidgetActivationDrift, OpensActiveWidgetsInOrderAndClosesTheRestSorted) {
    // The arguments are the active ids, the shown ids and the ids to leave out. From c, a, x, c,
    // b, a the plan drops x as left out, b as already shown and the repeats, which leaves c, a in
    // order of first appearance. Of the shown ones, z and y aren't active and close as y, z.
    const auto plan = WidgetActivationDrift::plan({"c", "a", "x", "c", "b", "a"}, {"b", "z", "y"}, {"x"});
    EXPECT_EQ(plan.toShow, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(plan.toHide, (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(WidgetActivationDrift::plan({}, {}, {}), WidgetActivationDrift::Plan{});
}

} // namespace
} // namespace lyrewave::test
