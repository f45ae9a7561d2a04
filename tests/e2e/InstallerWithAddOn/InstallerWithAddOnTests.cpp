/*
 * Installs the real add-on with the real installer while a sample host runs beside it, and follows
 * the result through the log, the host's output and the files in the home folder. World brings up
 * the display and the host before anything is installed; install then takes one installer from
 * start to end and may be called repeatedly. It recognises the end by a log line, so a test clears
 * the log before installing again. The host's output keeps growing instead, so later greetings are
 * told by their count.
 */
#include "AddOnShared/AddOnInstallLocation.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/FileManager/FileManager.h"
#include "Platform/Files/Folders.h"
#include "tests/e2e/support/RunningAddOns.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Display/VirtualDisplay.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <csignal>
#include <span>

// The released installer with the add-on it carries, beside a stand-in for the main app, in a home folder
// whose path has spaces.

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

constexpr xcb_keysym_t returnKey = 0xFF0D;

const Path& installed() {
    static const Path path = AddOnInstallLocation::appURL(Folders::home());
    return path;
}

Path downloadInstaller() {
    const Path installer = Folders::home() / "Down loads" / "Lyrewave Lock Screen Installer.app";
    std::error_code ignored;
    // An earlier test step may have changed the bundle, so the copy is made afresh.
    fs::remove_all(installer, ignored);
    fs::create_directories(installer.parent_path());
    FileManager::copyItem(built("bundles/Lyrewave Lock Screen Installer.app"), installer);
    return installer;
}

std::size_t count(const std::string& text, std::string_view part) {
    std::size_t found = 0;
    // The search goes on one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

/// Runs the installer until its install has ended, pressing Return once its window is drawn.
void install(const VirtualDisplay& display, const Path& bundle, std::string_view outcome,
             const std::function<void()>& meanwhile = {}) {
    ChildProcess installer({(bundle / "Contents/bin/lyrewave-lock-screen-installer").string()});
    xcb_connection_t* connection = display.connection();
    const auto pidAtom =
        ownedReply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 11, "_NET_WM_PID"), nullptr))
            ->atom;
    xcb_window_t window = 0;
    QRect area;
    // The process identifier and the mapped state pick the window; the title isn't looked at.
    ASSERT_TRUE(waitUntil([&] {
        const auto tree =
            ownedReply(xcb_query_tree_reply(connection, xcb_query_tree(connection, display.root()), nullptr));
        for (const xcb_window_t child :
             std::span(xcb_query_tree_children(tree.get()), xcb_query_tree_children_length(tree.get()))) {
            const auto pid = ownedReply(xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, child, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr));
            const auto attributes = ownedReply(xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, child), nullptr));
            // The length is tested first, since a window without the property has no four bytes to
            // read.
            if (xcb_get_property_value_length(pid.get()) != 4 ||
                *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.get())) !=
                    static_cast<std::uint32_t>(installer.pid()) ||
                attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            const auto geometry =
                ownedReply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, child), nullptr));
            window = child;
            area = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
            return true;
        }
        return false;
    })) << installer.errors();
    ASSERT_TRUE(waitUntil([&] {
        const QImage image = display.screenshot(area);
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                colours.insert(image.pixel(x, y));
        // A blank window has a single colour; more than 20 among the sampled pixels mean that its
        // contents are drawn and the key won't come too early.
        return colours.size() > 20;
    }));
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
    display.movePointer(area.center());
    display.typeKey(returnKey);
    // Runs between the key and the wait for the outcome, for tests that must act while the install
    // is held up.
    if (meanwhile)
        meanwhile();
    // An outcome left in the log by an earlier install would end this wait at once. A failed
    // ASSERT leaves this function, not the test that called it.
    ASSERT_TRUE(waitUntil([&] { return logged(outcome); })) << installer.errors();
    installer.signal(SIGTERM);
    installer.wait();
}

// Members are built in order, so the display exists before the host starts. The destructor kills
// the add-ons first; then the host ends, and last the display.
struct World {
    // The host has to be listening before an add-on starts, or the greeting that tests wait for
    // could be missed.
    World() { EXPECT_TRUE(host.waitForOutput("ready")) << host.errors(); }
    ~World() {
        for (const pid_t pid : runningAddOns())
            ::kill(pid, SIGKILL);
    }

    VirtualDisplay display;
    ChildProcess host{{built("bin/lyrewave-sample-host").string()}};
};

TEST(InstallerWithAddOn, InstallsTheAddOnWhichSaysHelloAndThenUpgradesItWhileItRuns) {
    World world;
    const Path bundle = downloadInstaller();
    install(world.display, bundle, "installed and started");

    EXPECT_TRUE(waitUntil([] { return runningAddOns().size() == 1; }));
    EXPECT_TRUE(world.host.waitForOutput("supersedesRemoval=1")) << world.host.output();
    // The login item must name the installed copy, not the one in the downloaded bundle.
    const Path loginItem =
        Folders::configuration() / "autostart/pl.brindlemoss.Lyrewave.LockScreenAddOn.desktop";
    EXPECT_TRUE(waitUntil([&] { return fs::exists(loginItem); }));
    EXPECT_THAT(readFile(loginItem), testing::HasSubstr(installed().string()));

    // An upgrade over the running add-on: it quits, and the new copy says hello again.
    const std::vector<pid_t> first = runningAddOns();
    clearLog();
    install(world.display, bundle, "installed and started");
    // One running add-on isn't enough, as that is also true before the upgrade; the process
    // identifier must have changed.
    EXPECT_TRUE(waitUntil([&] { return runningAddOns().size() == 1 && runningAddOns() != first; }));
    EXPECT_TRUE(waitUntil([&] { return count(world.host.output(), "supersedesRemoval=1") == 2; }))
        << world.host.output();
    EXPECT_FALSE(logged("didn't quit"));

    // One that cannot hear the notice, being stopped, gets SIGTERM when it runs again.
    const std::vector<pid_t> second = runningAddOns();
    // Guards the use of second[0] below. A stopped process handles neither the notice nor SIGTERM,
    // which stays pending until SIGCONT.
    ASSERT_EQ(second.size(), 1U);
    ::kill(second[0], SIGSTOP);
    clearLog();
    // The add-on is resumed once the log says that SIGTERM was sent. Resumed earlier, it could
    // still quit on the notice, and the forced way would go untested.
    install(world.display, bundle, "installed and started", [&] {
        EXPECT_TRUE(waitUntil([] { return logged("didn't quit; sending SIGTERM"); }));
        ::kill(second[0], SIGCONT);
    });
    EXPECT_TRUE(waitUntil([&] { return runningAddOns().size() == 1 && runningAddOns() != second; }));
    EXPECT_TRUE(waitUntil([&] { return count(world.host.output(), "supersedesRemoval=1") == 3; }));
}

TEST(InstallerWithAddOn, AnUninstallLeavesTheHomeAsItWasBeforeTheInstall) {
    World world;
    const Path bundle = downloadInstaller();
    // Taken after the download, so the installer bundle itself belongs to the state that must come
    // back.
    const std::set<std::string> before = treeOf(Folders::home());
    install(world.display, bundle, "installed and started");
    ASSERT_TRUE(waitUntil([] { return runningAddOns().size() == 1; }));
    ASSERT_TRUE(world.host.waitForOutput("supersedesRemoval=1")) << world.host.output();
    // The login item is registered after the start, so the test waits for it; otherwise the
    // uninstall might run before there is one to remove.
    ASSERT_TRUE(waitUntil([] { return logged("login item: registered"); }));
    for (const pid_t pid : runningAddOns())
        ::kill(pid, SIGTERM);
    ASSERT_TRUE(waitUntil([] { return runningAddOns().empty(); }));

    // Run from the installed copy, which must therefore remove its own bundle for the two trees to
    // match.
    ChildProcess uninstall({(installed() / "Contents/bin/lyrewave-lock-screen").string(), "--uninstall"});
    EXPECT_EQ(uninstall.wait(), 0) << uninstall.errors();
    EXPECT_EQ(treeOf(Folders::home()), before);
}

TEST(InstallerWithAddOn, PutsTheRunningAddOnBackWhenTheNewCopyCannotStart) {
    World world;
    const Path bundle = downloadInstaller();
    install(world.display, bundle, "installed and started");
    ASSERT_TRUE(waitUntil([] { return runningAddOns().size() == 1; }));
    const std::vector<pid_t> first = runningAddOns();

    const Path carried = bundle / "Contents/Library/AddOn/Lyrewave Lock Screen.app";
    // Changes the carried program before the install, so the copy made from it can't be executed.
    fs::permissions(carried / "Contents/bin/lyrewave-lock-screen", fs::perms(0644));
    // Both copies come from the same build, so an extra file marks the earlier one. Finding it
    // afterwards proves that the old bundle itself was put back.
    writeFile(installed() / "Contents/Resources/earlier", "");
    clearLog();
    install(world.display, bundle,
            "failed: Couldn't start “" + installed().string() + "”: Permission denied");

    // The old add-on had quit to make room, so it returns as a new process.
    EXPECT_TRUE(waitUntil([&] { return runningAddOns().size() == 1 && runningAddOns() != first; }));
    EXPECT_TRUE(fs::exists(installed() / "Contents/Resources/earlier"));
    EXPECT_EQ(fs::status(installed() / "Contents/bin/lyrewave-lock-screen").permissions() &
                  fs::perms::owner_exec,
              fs::perms::owner_exec);
}

} // namespace
} // namespace lyrewave::test
