/*
 * Sends lists of commands to a CardWindowController and checks the windows, cards and activity
 * that result. The fixture replaces the system's screens with a list the test sets, and counts the
 * contents made, which tells how often a card was drawn. Commands take effect in order, but a
 * card's entrance and the drawing ahead come on a later turn of the event loop. The tests
 * therefore wait for a condition, or queue a marker of their own and look once it has run.
 */
#include "Lyrewave_Lock_Screen/CardWindows/CardWindowController.h"
#include "Platform/Async/Executor.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Desktop/Screens/Screens.h"
#include "tests/support/Waiting.h"

#include <QTimer>
#include <QWindow>
#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace CardWindowSync;

/// Screens that the test sets, with a change notice that it sends when it likes.
struct Screens {
    std::vector<Screen> current;
    // Empty until something observes the screens and again once that subscription ends. Calling it
    // while empty throws, so a test may send notices only while the controller observes.
    std::function<void()> changed;

    // Its functions hold this, so the struct must not move. As the last member it is destroyed
    // first, while the fields it reads still exist.
    DependencyOverride<ScreenListKey> override{ScreenList{
        .current = [this] { return current; },
        .observeChanges =
            [this](std::function<void()> callback) {
                changed = std::move(callback);
                return Subscription([this] { changed = nullptr; });
            },
    }};
};

// The top edge is at 0 and the visible frame equals the whole one, so a window's expected place
// follows from these three numbers alone.
Screen screen(double x, double width, double height) {
    return {.number = 1, .frame = {x, 0, width, height}, .visibleFrame = {x, 0, width, height}};
}

// Every condition for showing the card is met; tests take single flags away from here.
PresentationState showing() {
    return {.isLocked = true,
            .isLockUIShown = true,
            .delayElapsed = true,
            .allowsPlayer = true,
            .hasMusic = true};
}

class CardWindowControllerTest : public testing::Test {
protected:
    // Declared before the controller, so the replaced screen list is in place when the controller
    // is built and remains until it is gone. The counter below has to outlive it in the same way,
    // because the factory writes to it.
    Screens screens;
    int contentsMade = 0;
    CardWindowController controller{[this] {
        ++contentsMade;
        return new QWidget;
    }};
};

TEST_F(CardWindowControllerTest, BuildsOneHiddenWindowPerScreenWithTheActivityOnce) {
    screens.current = {screen(0, 1280, 800), screen(1280, 1920, 1080)};
    // The activity begins twice, yet the single EndActivity below ends it: repeated begins don't
    // add up.
    controller.apply({Build{CardAppearance::hidden}, BeginActivity{}, BeginActivity{}}, "state");

    ASSERT_EQ(controller.windowCount(), 2U);
    EXPECT_EQ(contentsMade, 2);
    EXPECT_TRUE(controller.hasActivity());
    for (std::size_t index = 0; index < 2; ++index) {
        const CardWindow& window = controller.window(index);
        EXPECT_EQ(window.size(), QSize(504, 326));
        EXPECT_TRUE(window.ignoresMouseEvents());
        EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_FALSE(controller.card(index).isShown());
    }
    // Centred, 30 % of each screen's height below its top.
    EXPECT_EQ(controller.window(0).x(), 388);
    // With a window 504 wide, the first screen gives (1280 - 504) / 2 = 388. The second gives
    // (1920 - 504) / 2 = 708, counted from its left edge at 1280.
    EXPECT_EQ(controller.window(1).x(), 1280 + 708);

    controller.apply({CloseAll{}, EndActivity{}}, "state");
    EXPECT_EQ(controller.windowCount(), 0U);
    EXPECT_FALSE(controller.hasActivity());
}

TEST_F(CardWindowControllerTest, HoldsNoActivityWithoutAScreen) {
    // Without screens the build makes no window, and the BeginActivity after it must then hold
    // nothing.
    controller.apply({Build{CardAppearance::entrance}, BeginActivity{}}, "state");
    EXPECT_EQ(controller.windowCount(), 0U);
    EXPECT_FALSE(controller.hasActivity());
}

TEST_F(CardWindowControllerTest, ShowsTheCardAfterTheBuildOnlyWhileTheStateStillShowsIt) {
    screens.current = {screen(0, 1280, 800)};
    // Set before the commands, because the deferred show goes by the controller's state at the
    // time it runs.
    controller.state = showing();
    controller.apply({Build{CardAppearance::entrance}, BeginActivity{}}, "state");
    // Not during the build: after the steps that follow it.
    EXPECT_FALSE(controller.card(0).isShown());
    EXPECT_TRUE(waitUntil([&] { return controller.card(0).isShown(); }));
    EXPECT_TRUE(controller.card(0).isSpringing());

    // The state changes before the deferred show runs.
    controller.apply({CloseAll{}, Build{CardAppearance::entrance}}, "state");
    controller.state.hasMusic = false;
    // The timer starts after the build, so when it fires the deferred show has had its turn.
    // Checking earlier would find the card hidden in any case and prove nothing.
    bool laterTurn = false;
    QTimer::singleShot(0, [&] { laterTurn = true; });
    ASSERT_TRUE(waitUntil([&] { return laterTurn; }));
    EXPECT_FALSE(controller.card(0).isShown());
}

TEST_F(CardWindowControllerTest, TurnsTheMouseOnAndOffWithTheCard) {
    screens.current = {screen(0, 1280, 800)};
    controller.state = showing();
    controller.apply({Build{CardAppearance::hidden}}, "state");
    controller.apply({SetCardVisible{true}}, "state");
    // The window takes the mouse only while its card is shown; a hidden card that still caught
    // clicks would block what lies beneath it.
    EXPECT_FALSE(controller.window(0).ignoresMouseEvents());
    EXPECT_TRUE(controller.card(0).isShown());
    controller.apply({SetCardVisible{false}}, "state");
    EXPECT_TRUE(controller.window(0).ignoresMouseEvents());
    EXPECT_FALSE(controller.card(0).isShown());
}

TEST_F(CardWindowControllerTest, RebuildsForNewScreensWithTheCardAlreadyThere) {
    screens.current = {screen(0, 1280, 800)};
    controller.state = showing();
    controller.apply({Build{CardAppearance::entrance}, BeginActivity{}}, "state");
    ASSERT_TRUE(waitUntil([&] { return controller.card(0).isShown(); }));

    screens.current.push_back(screen(1280, 1280, 800));
    // One change of the configuration comes as several notices.
    screens.changed();
    screens.changed();
    ASSERT_TRUE(waitUntil([&] { return controller.windowCount() == 2 && controller.card(1).isShown(); }));
    // One content for the first window and two for the rebuild on both screens. A rebuild per
    // notice would make five.
    EXPECT_EQ(contentsMade, 3);
    // Cards that come with a rebuild are simply there; the springing entrance belongs to the first
    // appearance.
    for (std::size_t index = 0; index < 2; ++index)
        EXPECT_FALSE(controller.card(index).isAnimating()) << index;
    EXPECT_TRUE(controller.hasActivity());
}

/// Runs the main executor's jobs queued so far, and what they queue in turn.
void runQueuedJobs() {
    bool done = false;
    // The inner job lines up behind whatever the jobs already waiting have queued in their turn,
    // so two levels are run through, but not a third.
    mainExecutor()->post([&] { mainExecutor()->post([&] { done = true; }); });
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(CardWindowControllerTest, DrawsOneCardAheadWhenTheLockDelayStartsWithMusicToShow) {
    screens.current = {screen(0, 1280, 800)};
    const PresentationState unlocked{.allowsPlayer = true, .hasMusic = true};
    // Locked with music to show, but the delay hasn't run out, so the card isn't due yet.
    PresentationState waiting = showing();
    waiting.delayElapsed = false;
    // Works on a copy, so the states above stay as they are for the other rows.
    const auto without = [](PresentationState state, bool PresentationState::* flag) {
        state.*flag = false;
        return state;
    };
    struct Case {
        std::string_view name;
        PresentationState old;
        PresentationState next;
        int drawn;
    };
    // The step into "waiting with music" triggers the drawing, whether the lock or the music comes
    // last. Staying in that state or leaving it at the end of the delay draws nothing.
    const Case cases[] = {
        {"the delay starts", unlocked, waiting, 1},
        {"music comes during the delay", without(waiting, &PresentationState::hasMusic), waiting, 1},
        {"no music", without(unlocked, &PresentationState::hasMusic),
         without(waiting, &PresentationState::hasMusic), 0},
        {"not allowed", without(unlocked, &PresentationState::allowsPlayer),
         without(waiting, &PresentationState::allowsPlayer), 0},
        {"the delay runs on", waiting, waiting, 0},
        {"the delay ends", waiting, showing(), 0},
    };
    for (const Case& test : cases) {
        contentsMade = 0;
        controller.state = test.next;
        // The delay's start is queued on the main executor just before: the drawing must not hold it up.
        int madeBeforeTheDelayStarts = -1;
        mainExecutor()->post([&] { madeBeforeTheDelayStarts = contentsMade; });
        // Compares the state passed in with the controller's current one, which therefore has to
        // be set first.
        controller.followDelay(test.old);
        runQueuedJobs();
        EXPECT_EQ(madeBeforeTheDelayStarts, 0) << test.name;
        EXPECT_EQ(contentsMade, test.drawn) << test.name;
        // Drawing ahead makes contents only; windows still wait for a Build.
        EXPECT_EQ(controller.windowCount(), 0U) << test.name;
        // Going back to unlocked gives up what was drawn ahead. If it were kept, the next row that
        // expects a drawing would count 0.
        controller.state = unlocked;
        controller.followDelay(test.next);
    }

    // Unlocked again before the drawing's turn came.
    contentsMade = 0;
    // Both changes happen before the main executor gets a turn, so the drawing asked for by the
    // first must come to nothing after the second.
    controller.state = waiting;
    controller.followDelay(unlocked);
    controller.state = unlocked;
    controller.followDelay(waiting);
    runQueuedJobs();
    EXPECT_EQ(contentsMade, 0);
}

} // namespace
} // namespace lyrewave::test
