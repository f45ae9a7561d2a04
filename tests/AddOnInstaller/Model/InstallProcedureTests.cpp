/*
 * Runs whole installs against a simulated disk, process list, preference store and clock, then
 * compares what is left behind with what each outcome calls for. A world is first seeded with an
 * embedded copy that holds "new" and, as a rule, an installed one that holds "old", so the content
 * tells which copy ended up where. Failures are named before the install starts, and the install
 * is then driven by advancing the manual clock until its task ends. Later checks read the final
 * state and the simulated system's records of launches, signals, calls and trashed items. The
 * order of those records matters where a rollback must take its steps in sequence.
 */
#include "AddOnInstaller/Model/InstallerModel.h"
#include "AddOnShared/AddOnInstallLocation.h"
#include "FakeSystem.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;
using Items = std::map<std::string, std::string>;
using Preferences = std::map<std::string, std::string>;
using Launches = std::vector<FakeSystem::Launch>;

const Path home = "/home/some one";
// Lies inside another bundle and outside the Applications folders, so an install must read from it
// and still leave it on disk, even when it is listed among the known copies.
const Path embedded =
    "/opt/Lyrewave Lock Screen Installer.app/Contents/Library/AddOn/Lyrewave Lock Screen.app";
const Path installed = AddOnInstallLocation::appURL(home);
// Both flags are set before every install, so an install that succeeds must end with none and one
// that fails must end with exactly these two.
const Preferences pendingRemoval = {{"removalPending", "true"}, {"removalBundleIdentity", "1:2:3"}};

// One simulated machine with an installer model on top. Tests may change `system` freely between
// construction and `install()`.
struct World {
    /// With a previous copy at the install location, running unless `isRunning` is false.
    explicit World(bool hasPrevious = true, bool isRunning = true) {
        // The embedded copy is the source of the install and is there in every world, with or
        // without a previous copy.
        system.disk[embedded] = "new";
        if (hasPrevious)
            system.disk[installed] = "old";
        if (isRunning)
            system.processes.push_back({.pid = 7, .copy = "old"});
        system.preferences = pendingRemoval;
    }

    /// Runs one install to its end, moving the clock on as its waits need.
    InstallerState install() {
        // The handle is held until the end because the task is only driven forward by the clock
        // steps below.
        const TaskHandle<> task = model.install();
        // At most 400 steps of 100 ms, 40 s on the manual clock. An install that hangs therefore
        // fails the expectation below instead of looping forever.
        for (int step = 0; step < 400 && !task.isFinished(); ++step)
            system.clock.advance(100ms);
        EXPECT_TRUE(task.isFinished());
        return model.state().get();
    }

    // Must stay declared before `model`, which is built from `system.clients()`; members are
    // destroyed in reverse, so the system also outlives the model.
    FakeSystem system{home};
    InstallerModel model{system.clients(), home, embedded};
};

// Wraps the message in the variant type that `state()` yields, so that table rows can be compared
// with it directly.
InstallerState failed(std::string message) {
    return InstallerStates::Failed{std::move(message)};
}

const InstallerState done = InstallerStates::Done{};

// Each row makes certain operations fail and lists everything that must hold afterwards. Rows run
// from failures before the old add-on is stopped to those after the new one is in place, so the
// expected amount of undoing grows down the table.
TEST(InstallProcedure, LeavesDiskPreferencesAndProcessesAsEachOutcomeRequires) {
    struct Case {
        std::string_view name;
        bool hasPrevious;
        bool isRunning;
        // Pairs of operation and message as `failOn` takes them. Where two failures strike in
        // turn, the later message is the one reported: "read-only" followed by "stuck" ends as
        // "stuck".
        std::vector<std::pair<std::string, std::string>> failures;
        /// The add-on ignores the quit notice and SIGTERM.
        bool isStubborn;
        InstallerState state;
        // What the support folder holds at the end. A staged copy would show up here under its own
        // name, so each row also demands that none is left.
        Items support;
        Preferences preferences;
        // Attempts in order, including those that throw: "launch, first" can't start the new copy
        // and still expects one launch.
        Launches launches;
        std::vector<std::string> running;
    };
    // The new copy is started with "--installed", the previous one without arguments, so a restart
    // after a failure can't pass for a fresh install.
    const Launches newInstalled = {{"new", {"--installed"}}};
    const Launches oldAgain = {{"new", {"--installed"}}, {"old", {}}};
    // Whether the old copy is started again depends on how far the install came. Failures in
    // copying or stopping leave it running, so nothing is launched. A failed backup relaunches it
    // only if it was running before. Once the backup was made and moved back, it is launched even
    // if it had been quiet, as in "into place, upgrade". If the new copy can't be removed, the old
    // one stays as "backup" and isn't launched. A backup that can't go to the Trash doesn't spoil
    // a finished install.
    const Case cases[] = {
        {"upgrade",
         true,
         true,
         {},
         false,
         done,
         {{"Lyrewave Lock Screen.app", "new"}},
         {},
         newInstalled,
         {"new"}},
        {"first install",
         false,
         false,
         {},
         false,
         done,
         {{"Lyrewave Lock Screen.app", "new"}},
         {},
         newInstalled,
         {"new"}},
        {"copy",
         true,
         true,
         {{"copy", "no room"}},
         false,
         failed("no room"),
         {{"Lyrewave Lock Screen.app", "old"}},
         pendingRemoval,
         {},
         {"old"}},
        {"quarantine",
         true,
         true,
         {{"removeQuarantine", "Operation not permitted"}},
         false,
         failed("Operation not permitted"),
         {{"Lyrewave Lock Screen.app", "old"}},
         pendingRemoval,
         {},
         {"old"}},
        {"stop",
         true,
         true,
         {},
         true,
         failed("Installation failed"),
         {{"Lyrewave Lock Screen.app", "old"}},
         pendingRemoval,
         {},
         {"old"}},
        {"signal refused",
         true,
         true,
         {{"signal", "Operation not permitted"}},
         true,
         failed("Operation not permitted"),
         {{"Lyrewave Lock Screen.app", "old"}},
         pendingRemoval,
         {},
         {"old"}},
        {"backup while running",
         true,
         true,
         {{"rename Lyrewave Lock Screen.app -> backup", "busy"}},
         false,
         failed("busy"),
         {{"Lyrewave Lock Screen.app", "old"}},
         pendingRemoval,
         {{"old", {}}},
         {"old"}},
        {"backup while quiet",
         true,
         false,
         {{"rename Lyrewave Lock Screen.app -> backup", "busy"}},
         false,
         failed("busy"),
         {{"Lyrewave Lock Screen.app", "old"}},
         pendingRemoval,
         {},
         {}},
        {"into place, upgrade",
         true,
         false,
         {{"rename Lyrewave Lock Screen.installing -> Lyrewave Lock Screen.app", "read-only"}},
         false,
         failed("read-only"),
         {{"Lyrewave Lock Screen.app", "old"}},
         pendingRemoval,
         {{"old", {}}},
         {"old"}},
        {"into place, first",
         false,
         false,
         {{"rename Lyrewave Lock Screen.installing -> Lyrewave Lock Screen.app", "read-only"}},
         false,
         failed("read-only"),
         {},
         pendingRemoval,
         {},
         {}},
        {"into place, backup stuck",
         true,
         false,
         {{"rename Lyrewave Lock Screen.installing -> Lyrewave Lock Screen.app", "read-only"},
          {"rename backup -> Lyrewave Lock Screen.app", "stuck"}},
         false,
         failed("stuck"),
         {{"backup", "old"}},
         pendingRemoval,
         {},
         {}},
        {"launch, upgrade",
         true,
         true,
         {{"launch new", "can't start"}},
         false,
         failed("can't start"),
         {{"Lyrewave Lock Screen.app", "old"}},
         pendingRemoval,
         oldAgain,
         {"old"}},
        {"launch, first",
         false,
         false,
         {{"launch new", "can't start"}},
         false,
         failed("can't start"),
         {},
         pendingRemoval,
         newInstalled,
         {}},
        {"launch, old fails too",
         true,
         true,
         {{"launch new", "can't start"}, {"launch old", "old is broken"}},
         false,
         failed("old is broken"),
         {{"Lyrewave Lock Screen.app", "old"}},
         pendingRemoval,
         oldAgain,
         {}},
        {"launch, new won't go",
         true,
         false,
         {{"launch new", "can't start"}, {"removeItem", "in use"}},
         false,
         failed("in use"),
         {{"Lyrewave Lock Screen.app", "new"}, {"backup", "old"}},
         pendingRemoval,
         newInstalled,
         {}},
        {"backup to Trash",
         true,
         true,
         {{"moveToTrash", "no Trash"}},
         false,
         done,
         {{"Lyrewave Lock Screen.app", "new"}, {"backup", "old"}},
         {},
         newInstalled,
         {"new"}},
    };
    // A new world for each row, since failures, disk content and launches would otherwise carry
    // over.
    for (const Case& example : cases) {
        World world(example.hasPrevious, example.isRunning);
        for (const auto& [operation, message] : example.failures)
            world.system.failOn(operation, message);
        // The empty `quitsAfterNotice` has to be spelled out: left out, it would take its default
        // of 1.2 s and the process would quit on the notice.
        for (FakeSystem::Process& process : world.system.processes)
            if (example.isStubborn)
                process = {.pid = process.pid,
                           .copy = process.copy,
                           .quitsAfterNotice = {},
                           .survivesTerminate = true};

        EXPECT_EQ(world.install(), example.state) << example.name;
        EXPECT_EQ(world.system.supportFolder(), example.support) << example.name;
        EXPECT_EQ(world.system.preferences, example.preferences) << example.name;
        EXPECT_EQ(world.system.launches, example.launches) << example.name;
        EXPECT_EQ(world.system.runningCopies(), example.running) << example.name;
        // Looks for the prefix only, as the rest of a backup's name differs from one install to
        // the next.
        const bool trashedBackup = std::ranges::any_of(world.system.trash, [](const Path& item) {
            return item.filename().string().starts_with(InstallerModel::backupPrefix);
        });
        // A backup is in the Trash exactly when the install succeeded, there was something to back
        // up and it didn't stay in the folder. "upgrade" meets all three; "first install" lacks
        // the second and "backup to Trash" the third.
        EXPECT_EQ(trashedBackup,
                  example.state == done && example.hasPrevious && !example.support.contains("backup"))
            << example.name;
        EXPECT_EQ(world.system.sounds, example.state == done ? 1 : 0) << example.name;
    }
}

// The launch is the last step that can fail here, so the rollback has everything to undo. The
// preferences come first, then the new copy is removed to free the install location, and only then
// can the backup be renamed into it.
TEST(InstallProcedure, PutsThePreferencesBackBeforeThePreviousCopyIsMovedBackAndStarted) {
    World world;
    world.system.failOn("launch new", "can't start");
    world.install();
    // A call that never happened gets the position `calls.size()`, which would pass as the greater
    // side of a comparison, so the presence of the preference calls is checked separately.
    EXPECT_THAT(world.system.calls, testing::IsSupersetOf({"preparePreferences", "restorePreferences"}));
    const auto position = [&](std::string_view call) {
        return std::ranges::find(world.system.calls, call) - world.system.calls.begin();
    };
    EXPECT_LT(position("restorePreferences"), position("removeItem Lyrewave Lock Screen.app"));
    EXPECT_LT(position("removeItem Lyrewave Lock Screen.app"),
              position("rename backup -> Lyrewave Lock Screen.app"));
}

// With no add-on running no notice is posted. Otherwise the processes get 5 s to quit by
// themselves, and only those still there are sent SIGTERM.
TEST(InstallProcedure, WaitsForTheQuitNoticeBeforeItSignals) {
    struct Case {
        std::string_view name;
        std::vector<FakeSystem::Process> processes;
        bool postsNotice;
        std::vector<std::pair<std::int32_t, Instant>> signals;
    };
    // Expected signal times are absolute and count from a default `Instant`. Copying takes no time
    // in these worlds, so the 5 s run from the very start.
    const Instant start{};
    // In the last row process 8 would quit at 20 s, which is past the 5 s limit, so it is
    // signalled together with process 7.
    const Case cases[] = {
        {"none running", {}, false, {}},
        {"quits after 1.2 s", {{.pid = 7, .copy = "old"}}, true, {}},
        {"ignores the notice",
         {{.pid = 7, .copy = "old", .quitsAfterNotice = {}},
          {.pid = 8, .copy = "old", .quitsAfterNotice = 20s}},
         true,
         {{7, start + 5s}, {8, start + 5s}}},
    };
    for (const Case& example : cases) {
        // Built without a running add-on because the row supplies the whole process list.
        World world(true, false);
        world.system.processes = example.processes;
        EXPECT_EQ(world.install(), done) << example.name;
        EXPECT_EQ(world.system.noticeTime.has_value(), example.postsNotice) << example.name;
        EXPECT_EQ(world.system.signals, example.signals) << example.name;
        // One log line for each signal: none in the first two rows, two in the third.
        EXPECT_EQ(logCount("didn't quit; sending SIGTERM"), example.signals.size()) << example.name;
        // The log outlives the world, so without this the next row would count these lines too.
        clearLog();
    }
}

// Process 7 is listed as running but is gone when its signal comes. That must neither fail the
// install nor keep process 8 from getting its own signal.
TEST(InstallProcedure, TakesAnAddOnThatExitedBeforeItsSignalAsHavingQuit) {
    World world;
    world.system.processes = {{.pid = 7, .copy = "old", .quitsAfterNotice = {}, .exitsBeforeSignal = true},
                              {.pid = 8, .copy = "old", .quitsAfterNotice = {}}};
    EXPECT_EQ(world.install(), done);
    // Both attempts are recorded, including the one that found no process.
    EXPECT_THAT(world.system.signals, testing::SizeIs(2));
    EXPECT_EQ(world.system.runningCopies(), std::vector<std::string>{"new"});
}

// A staged copy that can't be cleared away must not be overwritten or installed. The install stops
// at it, but its cleanup removes it, so the next attempt finds the place free.
TEST(InstallProcedure, FailsOnAStagedCopyLeftBehindAndRemovesIt) {
    World world;
    world.system.disk[world.model.temporaryURL()] = "stale";
    // Makes the cleanup in `check()` fail, which is only logged: the install is offered all the
    // same.
    world.system.failOn("removeItem", "busy");
    world.model.check();
    EXPECT_EQ(world.model.state().get(), InstallerState(InstallerStates::ReadyToInstall{}));
    EXPECT_TRUE(logged("couldn't remove the temporary copy: busy"));

    // Lets removal work again, so that the failing install can clear the stale copy itself. "File
    // exists" then comes from the copy step, not from a failure named here.
    world.system.clearFailures();
    EXPECT_EQ(world.install(), failed("File exists"));
    EXPECT_EQ(world.system.supportFolder(), (Items{{"Lyrewave Lock Screen.app", "old"}}));
}

// Two upgrades in one world: the second backs up what the first installed, so two backups reach
// the Trash under different names.
TEST(InstallProcedure, UsesANewBackupNameForEachUpgradeAndTrashesOnlyCopiesInApplicationsFolders) {
    World world;
    // Only the first two may be trashed. The others are the install location, the embedded source
    // and a copy outside any Applications folder.
    world.system.knownCopies = {"/Applications/Lyrewave Lock Screen.app",
                                home / "Applications/Tools/Lyrewave Lock Screen.app", installed, embedded,
                                "/opt/Lyrewave Lock Screen.app"};
    // `try_emplace` fills only paths that are still empty, so the embedded copy keeps its "new".
    for (const Path& copy : world.system.knownCopies)
        world.system.disk.try_emplace(copy, "stray");
    world.system.disk[installed] = "old";

    EXPECT_EQ(world.install(), done);
    // The first install trashed this copy. Putting it back gives the second install one stray to
    // find, while the other known path stays empty.
    world.system.disk[world.system.knownCopies[0]] = "stray again";
    EXPECT_EQ(world.install(), done);

    std::vector<Path> backups;
    for (const Path& item : world.system.trash)
        if (item.filename().string().starts_with(InstallerModel::backupPrefix))
            backups.push_back(item);
    ASSERT_EQ(backups.size(), 2U);
    EXPECT_NE(backups[0], backups[1]);
    EXPECT_EQ(backups[0].filename().string().size(), InstallerModel::backupPrefix.size() + 36);
    // Trashed in both installs, the next one only in the first, which makes the three log lines
    // counted below.
    EXPECT_EQ(std::ranges::count(world.system.trash, world.system.knownCopies[0]), 2);
    EXPECT_EQ(std::ranges::count(world.system.trash, world.system.knownCopies[1]), 1);
    EXPECT_TRUE(world.system.disk.contains("/opt/Lyrewave Lock Screen.app"));
    EXPECT_TRUE(world.system.disk.contains(embedded));
    EXPECT_EQ(logCount("moved another copy to the Trash: <private>"), 3U);
}

} // namespace
} // namespace lyrewave::test
