/*
 * Checks the model's state machine from outside: which states it passes through, what it refuses
 * while busy and how long it holds up quitting. Each world has an embedded copy but no installed
 * one and no running add-on, so an install needs no waiting unless a test gives the copy or the
 * launch a duration. Draining the main queue runs what is ready, and advancing the manual clock
 * lets timed steps finish. An observer collects every state change, which lets tests compare whole
 * sequences.
 */
#include "AddOnInstaller/Model/InstallerModel.h"
#include "AddOnShared/AddOnInstallLocation.h"
#include "FakeSystem.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace InstallerStates;

const Path home = "/home/some one";
const Path embedded = "/opt/Installer.app/Contents/Library/AddOn/Lyrewave Lock Screen.app";

// A machine without a previous copy, plus a record of the state changes. The observer captures
// `this`, so a world must not be copied or moved.
struct World {
    World() { system.disk[embedded] = "new"; }

    // The order of the members counts: the model needs the system, and the subscription needs both
    // the model and `seen`, into which its callback writes.
    FakeSystem system{home};
    InstallerModel model{system.clients(), home, embedded};
    std::vector<InstallerState> seen;
    Subscription watching =
        model.state().observe([this](const InstallerState& state) { seen.push_back(state); });
};

// Also pins the state before any check to `Checking`, on which the next test's expected changes
// rest.
TEST(InstallerModel, DerivesItsLocationsFromTheHomeFolder) {
    World world;
    EXPECT_EQ(world.model.installURL(), AddOnInstallLocation::appURL(home));
    EXPECT_EQ(world.model.temporaryURL(),
              AddOnInstallLocation::supportDirectory(home) / "Lyrewave Lock Screen.installing");
    EXPECT_EQ(world.model.state().get(), InstallerState(Checking{}));
}

TEST(InstallerModel, ChecksByRemovingAStagedCopyLeftBehindAndOffersTheInstall) {
    World world;
    world.system.disk[world.model.temporaryURL()] = "stale";
    world.model.check();
    EXPECT_FALSE(world.system.disk.contains(world.model.temporaryURL()));
    // Checking was the state already, so only the offer is news.
    EXPECT_THAT(world.seen, testing::ElementsAre(InstallerState(ReadyToInstall{})));
}

// A launch of 2 s keeps the first install busy. The second call returns a task that ends at once
// without doing anything, and `check()` leaves the state at `Installing`.
TEST(InstallerModel, StartsOneInstallAtATimeAndIgnoresTryAgainMeanwhile) {
    World world;
    world.system.launchTime = 2s;
    world.model.check();
    const TaskHandle<> first = world.model.install();
    const TaskHandle<> second = world.model.install();
    // Runs queued work without moving the clock, so the first install gets as far as its launch
    // and waits there.
    MainQueue::drain();
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(first.isFinished());
    world.model.check();
    EXPECT_EQ(world.model.state().get(), InstallerState(Installing{}));

    world.system.clock.advance(2s);
    EXPECT_TRUE(first.isFinished());
    // A second install would have copied again.
    EXPECT_EQ(std::ranges::count(world.system.calls, "copy"), 1);
    EXPECT_EQ(world.model.state().get(), InstallerState(Done{}));
}

TEST(InstallerModel, OffersTheInstallAgainAfterAFailure) {
    World world;
    world.system.failOn("copy", "no room");
    world.model.check();
    (void)world.model.install();
    // Enough without any clock step, as the copy fails at once; in the later install, copy and
    // launch take no time.
    MainQueue::drain();
    EXPECT_EQ(world.model.state().get(), InstallerState(Failed{"no room"}));
    EXPECT_TRUE(logged("failed: no room"));

    world.system.clearFailures();
    world.model.check();
    EXPECT_EQ(world.model.state().get(), InstallerState(ReadyToInstall{}));
    (void)world.model.install();
    MainQueue::drain();
    EXPECT_EQ(world.model.state().get(), InstallerState(Done{}));
    // A retry passes through `Checking` again, so the offer after a failure comes from a new check
    // and not straight from `Failed`.
    EXPECT_THAT(world.seen,
                testing::ElementsAre(InstallerState(ReadyToInstall{}), InstallerState(Installing{}),
                                     InstallerState(Failed{"no room"}), InstallerState(Checking{}),
                                     InstallerState(ReadyToInstall{}), InstallerState(Installing{}),
                                     InstallerState(Done{})));
}

// Opening the store leaves the window open, `finish()` opens the settings and closes, and `quit()`
// only closes, which makes two closes and two opened addresses.
TEST(InstallerModel, OpensTheSettingsBeforeItClosesAndTheStoreWithoutClosing) {
    World world;
    world.model.openAppStore();
    EXPECT_EQ(world.system.closes, 0);
    world.model.finish();
    world.model.quit();
    EXPECT_THAT(world.system.opened, testing::ElementsAre(std::string(InstallerModel::appStoreURL),
                                                          "lyrewave://settings/LockScreen"));
    EXPECT_EQ(world.system.closes, 2);
    EXPECT_THAT(std::string(InstallerModel::appStoreURL), testing::StartsWith("https://apps.example.com/"));
}

// The 30 s limit holds for the install as a whole, but a copy in progress is waited for to its
// end.
TEST(InstallerModel, WaitsBeforeQuittingForTheInstallAtMostThirtySecondsButAlwaysForTheCopy) {
    struct Case {
        std::string_view name;
        bool isInstalling;
        Duration copyTime;
        Duration launchTime;
        Duration returnsAfter;
        bool givesUp;
    };
    // A launch of 40 s is given up at 30 s. A copy of 40 s is past the limit as well and logs so,
    // yet the wait returns only at 40 s.
    const Case cases[] = {
        {"nothing under way", false, {}, {}, {}, false},
        {"an install that ends", true, {}, 10s, 10s, false},
        {"an install that goes on", true, {}, 40s, 30s, true},
        {"a copy that goes on", true, 40s, {}, 40s, true},
    };
    for (const Case& example : cases) {
        World world;
        world.system.copyTime = example.copyTime;
        world.system.launchTime = example.launchTime;
        if (example.isInstalling)
            (void)world.model.install();
        // Gets the install under way before the wait begins, so that there is pending work to
        // find.
        MainQueue::drain();

        const Instant start = world.system.clock.now();
        std::optional<Instant> returned;
        // Captures locals by reference, so the wait has to end within this pass of the loop; the
        // assertion below checks that it did.
        spawn(mainExecutor(), [&]() -> Task<> {
            co_await world.model.waitForPendingWork();
            returned = world.system.clock.now();
        });
        // Steps of 1 s are fine enough because all expected times are whole seconds, and 100 of
        // them exceed the longest, 40 s.
        for (int step = 0; step < 100 && !returned; ++step)
            world.system.clock.advance(1s);
        ASSERT_TRUE(returned) << example.name;
        EXPECT_EQ(*returned - start, example.returnsAfter) << example.name;
        EXPECT_EQ(logged("waiting for the install under way before quitting"), example.isInstalling)
            << example.name;
        EXPECT_EQ(logged("the install is still under way after 30 seconds; quitting anyway"), example.givesUp)
            << example.name;
        // Lets an install that was given up on finish before its world is destroyed: the 40 s
        // launch still has 10 s to go.
        world.system.clock.advance(60s);
        // Otherwise the messages of this row would be found in the next.
        clearLog();
    }
}

} // namespace
} // namespace lyrewave::test
