/*
 * Drives the installer as a child process on a virtual X display and judges it from outside, by
 * the log, the home folder, the running add-ons and the exit status. A test lays out an installer
 * bundle, may damage or enlarge it or put an earlier add-on in place, and then starts an
 * Installer, whose constructor waits for a drawn window that can take a key. The install runs in
 * other processes, so tests poll for its effects with waitUntil. Home folder, log and running
 * add-ons are shared state: a test that installs in a loop has to stop the add-ons, delete the
 * installed copy and clear the log before its next round.
 */
#include "AddOnShared/AddOnInstallLocation.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/FileManager/FileManager.h"
#include "Platform/Files/Folders.h"
#include "Platform/Launch/ProgramRun.h"
#include "tests/e2e/support/RunningAddOns.h"
#include "tests/support/Display/VirtualDisplay.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>
#include <span>

#include <sys/xattr.h>

// The real installer in a real window, installing a stand-in add-on in a home folder whose path has
// spaces, driven by the keyboard alone.

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

constexpr xcb_keysym_t returnKey = 0xFF0D;
// Linux lets an ordinary process set extended attributes on its files in the `user.` namespace,
// hence the prefix.
constexpr const char* quarantine = "user.com.apple.quarantine";

/// The built installer, copied to a folder of the user's as a download would be, carrying the stand-in
/// add-on tagged `tag`.
Path downloadInstaller(std::string_view tag) {
    const Path installer = Folders::home() / "Down loads" / "Lyrewave Lock Screen Installer.app";
    std::error_code ignored;
    // Tests change the downloaded bundle, and loops call this again, so the old copy goes first
    // and each round starts from the built one.
    fs::remove_all(installer, ignored);
    fs::create_directories(installer.parent_path());
    FileManager::copyItem(built("fixtures/Lyrewave Lock Screen Installer.app"), installer);
    writeFile(installer / "Contents/Library/AddOn/Lyrewave Lock Screen.app/Contents/Resources/tag", tag);
    return installer;
}

Path carriedAddOn(const Path& installer) {
    return installer / "Contents/Library/AddOn" / AddOnInstallLocation::appName;
}

// Worked out at the first call and kept for the life of the process, so the home folder must be
// settled before then.
const Path& installed() {
    static const Path path = AddOnInstallLocation::appURL(Folders::home());
    return path;
}

std::vector<std::string> starts() {
    std::ifstream file(Folders::home() / "add-on starts.log");
    std::vector<std::string> lines;
    // Drops the process identifier, which differs from run to run: "4711 new --installed" becomes
    // "new --installed". When nothing has started yet there is no file, the first getline fails
    // and the list is empty.
    for (std::string line; std::getline(file, line);)
        lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
}

std::string tagOf(const Path& bundle) {
    return readFile(bundle / "Contents/Resources/tag");
}

/// Every item below the folder, by its relative path.
std::set<std::string> listing(const Path& folder) {
    // A set, because the order of directory iteration is unspecified and listings of two folders
    // are compared.
    std::set<std::string> items;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        items.insert(entry.path().lexically_relative(folder).string());
    return items;
}

/// The names in the add-on's support folder: the installed copy, a staged copy, backups.
std::vector<std::string> supportFolder() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(installed().parent_path()))
        names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

/// A running installer and its window.
class Installer {
public:
    // The checks are EXPECT because ASSERT returns from its function, which a constructor doesn't
    // allow. A window that never comes is thus reported, but the test goes on with window_ at 0
    // and an empty area_.
    Installer(const VirtualDisplay& display, const Path& bundle)
        : display_(display), process_({(bundle / "Contents/bin/lyrewave-lock-screen-installer").string()}) {
        EXPECT_TRUE(waitUntil([this] { return findWindow(); })) << process_.errors();
        // Mapped is not yet drawn.
        EXPECT_TRUE(waitUntil([this] {
            // Looks at every fourth pixel of every fourth row. A window still filled with one
            // colour gives a set of 1; text and controls with their smoothed edges bring it past
            // 20.
            const QImage image = screenshot();
            std::set<QRgb> colours;
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4)
                    colours.insert(image.pixel(x, y));
            return colours.size() > 20;
        }));
    }

    ChildProcess& process() { return process_; }

    /// Gives the window the keyboard, as a click on it would, and types the key.
    void type(xcb_keysym_t key) const {
        xcb_set_input_focus(display_.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        // xcb queues requests within the client; the flush sends the focus change off before the
        // pointer and the key follow.
        xcb_flush(display_.connection());
        display_.movePointer(area_.center());
        display_.typeKey(key);
    }

    [[nodiscard]] QImage screenshot() const { return display_.screenshot(area_); }

    /// Closes the window as a window manager's close button does.
    void close() const {
        xcb_connection_t* connection = display_.connection();
        const auto atom = [connection](std::string_view name) {
            // The 0 is only_if_exists, so the atom is made if no client has interned the name yet.
            return ownedReply(xcb_intern_atom_reply(
                                  connection,
                                  xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.data()),
                                  nullptr))
                ->atom;
        };
        // A WM_DELETE_WINDOW message asks the program to close and leaves the decision to it, so
        // the installer can finish work first. Format 32 means that the data are 32-bit values;
        // those not set here stay zero.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window_;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the event to the client that created the
        // window, here the installer.
        xcb_send_event(connection, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }

private:
    /// The window of this process, by its _NET_WM_PID: a killed installer's may linger for a moment.
    bool findWindow() {
        // Looks at direct children of the root, so it counts on no window manager wrapping the
        // installer's window in a frame of its own. On success it sets window_ and area_, which
        // type, screenshot and close rely on; otherwise it leaves them alone, to be called again
        // by the constructor's wait.
        xcb_connection_t* connection = display_.connection();
        const auto tree = ownedReply(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, display_.root()), nullptr));
        // The span points into the reply, so `tree` has to live as long as the loop.
        const std::span children(xcb_query_tree_children(tree.get()),
                                 xcb_query_tree_children_length(tree.get()));
        // 11 is the length of "_NET_WM_PID".
        const auto pidAtom =
            ownedReply(
                xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 11, "_NET_WM_PID"), nullptr))
                ->atom;
        for (const xcb_window_t child : children) {
            const auto attributes = ownedReply(xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, child), nullptr));
            const auto name = ownedReply(xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, child, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr));
            const std::string_view title(static_cast<const char*>(xcb_get_property_value(name.get())),
                                         xcb_get_property_value_length(name.get()));
            const auto pid = ownedReply(xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, child, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr));
            // A window without the property gives a value of length 0, so the length is tested
            // before the four bytes are read as a number.
            const bool isOurs = xcb_get_property_value_length(pid.get()) == 4 &&
                                *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.get())) ==
                                    static_cast<std::uint32_t>(process_.pid());
            // A program can own further top-level windows, so the process alone doesn't settle it:
            // the title must match too, and the window must be mapped.
            if (attributes->map_state != XCB_MAP_STATE_VIEWABLE || title != "Lyrewave Lock Screen" || !isOurs)
                continue;
            // X gives a position relative to the parent. The parent is the root here, so these are
            // screen coordinates, fit for screenshots and the pointer.
            const auto geometry =
                ownedReply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, child), nullptr));
            window_ = child;
            area_ = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
            return true;
        }
        return false;
    }

    // Held by reference: the display must outlive the installer, so tests declare it first.
    const VirtualDisplay& display_;
    ChildProcess process_;
    xcb_window_t window_ = 0;
    QRect area_;
};

void saveScreenshot(const QImage& image, std::string_view name) {
    const Path folder = built("screenshots");
    fs::create_directories(folder);
    EXPECT_TRUE(image.save(
        QString::fromStdString((folder / ("installer-window-" + std::string(name) + ".png")).string())));
}

/// The items below the folder, itself included, that carry the quarantine attribute.
std::vector<std::string> quarantined(const Path& folder) {
    std::vector<std::string> items;
    const auto check = [&](const Path& item) {
        // With a size of 0 lgetxattr returns the length of the value without copying it, and -1 if
        // the attribute is absent; 0 would be an attribute with an empty value, which counts. It
        // looks at a symbolic link itself, not at its target.
        if (::lgetxattr(item.c_str(), quarantine, nullptr, 0) >= 0)
            items.push_back(item.lexically_relative(folder).string());
    };
    // The recursive iterator leaves out the folder it starts from, so that one is checked apart;
    // its relative path is ".".
    check(folder);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        check(entry.path());
    return items;
}

TEST(InstallerEndToEnd, InstallsByTheReturnKeyAndStartsTheAddOnFromItsNewHome) {
    const VirtualDisplay display;
    const Path bundle = downloadInstaller("first");
    // As a download leaves it, where the file system keeps such attributes.
    for (const Path& item :
         {carriedAddOn(bundle), carriedAddOn(bundle) / "Contents/bin/fixture-lock-screen-add-on"})
        ::lsetxattr(item.c_str(), quarantine, "0081;00000000;Browser;", 22, 0);
    // Where the file system refuses such attributes the test stops here; otherwise the later check
    // that the installed copy has none would pass without proving anything.
    ASSERT_THAT(quarantined(carriedAddOn(bundle)), testing::SizeIs(2));
    Installer installer(display, bundle);
    saveScreenshot(installer.screenshot(), "ready");
    installer.type(returnKey);

    ASSERT_TRUE(waitUntil([] { return logged("installed and started"); })) << installer.process().errors();
    EXPECT_EQ(tagOf(installed()), "first");
    // Equal listings show that the copy has everything and nothing extra; the attributes, which
    // listings don't show, are checked next.
    EXPECT_EQ(listing(installed()), listing(carriedAddOn(bundle)));
    EXPECT_THAT(quarantined(installed()), testing::IsEmpty());
    EXPECT_TRUE(waitUntil([] { return runningAddOns().size() == 1; }));
    EXPECT_THAT(starts(), testing::ElementsAre("first --installed"));
    // Neither a staged copy nor a backup may stay beside the add-on.
    EXPECT_THAT(supportFolder(), testing::ElementsAre("Lyrewave Lock Screen.app"));
    saveScreenshot(installer.screenshot(), "done");

    // Done: the program ends; the add-on lives on.
    installer.type(returnKey);
    // The same key that began the install now closes the finished installer, with status 0.
    EXPECT_EQ(installer.process().wait(), 0);
    EXPECT_EQ(runningAddOns().size(), 1U);
    for (const pid_t pid : runningAddOns())
        ::kill(pid, SIGTERM);
}

/// Fills the carried add-on with enough files that copying it takes a while.
void makeLarge(const Path& addOn) {
    // 200 folders of 100 files make 20,000 small files, so that a test can see the staged copy
    // appear and still act before the copying ends.
    for (int folder = 0; folder < 200; ++folder) {
        const Path many = addOn / "Contents/Resources/many" / std::to_string(folder);
        fs::create_directories(many);
        for (int index = 0; index < 100; ++index)
            std::ofstream(many / std::to_string(index)) << index;
    }
}

/// Installs the carried add-on as an earlier installer would have, and starts it.
void installEarlierCopy(const Path& installer, std::string_view tag, bool ignoresQuit) {
    // Copies from the carried add-on, so it must be called before a test removes, enlarges or
    // otherwise spoils that one. Its ASSERTs end this function but not the calling test.
    fs::create_directories(installed().parent_path());
    FileManager::copyItem(carriedAddOn(installer), installed());
    writeFile(installed() / "Contents/Resources/tag", tag);
    if (ignoresQuit)
        writeFile(installed() / "Contents/Resources/ignores-quit", "");
    const Path open = installer / "Contents/bin/lyrewave-open";
    // Started this way the add-on gets no "--installed", so its line in the start log is the bare
    // tag, such as "old".
    ASSERT_EQ(ProgramRun::run(open, {open.string(), installed().string()}).status, 0);
    ASSERT_TRUE(waitUntil([] { return runningAddOns().size() == 1; }));
}

void stopAddOns() {
    // SIGKILL can't be caught or ignored. The wait keeps a dying add-on from being counted in the
    // next round.
    for (const pid_t pid : runningAddOns())
        ::kill(pid, SIGKILL);
    std::ignore = waitUntil([] { return runningAddOns().empty(); });
}

std::vector<std::string> trashed() {
    std::vector<std::string> names;
    std::error_code ignored;
    // A trash folder that doesn't exist sets the error code instead of throwing, and the list is
    // empty. The first 28 characters are exactly "Lyrewave Lock Screen.backup-", which cuts off
    // the part of the name that varies.
    for (fs::directory_iterator entry(Folders::data() / "Trash/files", ignored), end;
         !ignored && entry != end; entry.increment(ignored))
        names.push_back(entry->path().filename().string().substr(0, 28));
    return names;
}

TEST(InstallerEndToEnd, ReplacesARunningAddOnOrPutsItBackWhenTheNewOneCannotBeInstalled) {
    // `outcome` is the log text that marks the end of the install, and `starts` lists the expected
    // start log in order, beginning with the earlier copy's own start.
    struct Case {
        std::string_view name;
        bool ignoresQuit = false;
        bool cannotStart = false;
        bool isMissing = false;
        std::string outcome;
        std::string installedTag;
        std::vector<std::string> starts;
    };
    const std::string program = "/Contents/Library/AddOn/Lyrewave Lock Screen.app";
    // The two failures differ in how far they get. A program that can't be executed is noticed
    // after the old add-on has quit, so the old one is put back and started again: "old", "old". A
    // missing add-on fails at the copy, before the old one is disturbed, so it has a single start.
    const Case cases[] = {
        {.name = "upgrade",
         .outcome = "installed and started",
         .installedTag = "new",
         .starts = {"old", "new --installed"}},
        {.name = "ignores the notice",
         .ignoresQuit = true,
         .outcome = "installed and started",
         .installedTag = "new",
         .starts = {"old", "new --installed"}},
        {.name = "cannot start",
         .cannotStart = true,
         .outcome = "failed: Couldn't start “" + installed().string() + "”: Permission denied",
         .installedTag = "old",
         .starts = {"old", "old"}},
        {.name = "missing",
         .isMissing = true,
         .outcome = "failed: Couldn't copy “" +
                    (Folders::home() / "Down loads/Lyrewave Lock Screen Installer.app").string() + program +
                    "”: No such file or directory",
         .installedTag = "old",
         .starts = {"old"}},
    };
    const VirtualDisplay display;
    for (const Case& example : cases) {
        const Path bundle = downloadInstaller("new");
        installEarlierCopy(bundle, "old", example.ignoresQuit);
        const std::vector<pid_t> earlier = runningAddOns();
        // Mode 0644 has no execute bit, so starting the copy fails with "Permission denied".
        if (example.cannotStart)
            fs::permissions(carriedAddOn(bundle) / "Contents/bin/fixture-lock-screen-add-on",
                            fs::perms(0644));
        if (example.isMissing)
            fs::remove_all(carriedAddOn(bundle));

        Installer installer(display, bundle);
        installer.type(returnKey);
        ASSERT_TRUE(waitUntil([&] { return logged(example.outcome); })) << example.name;
        // Both conditions are needed: during a replacement there is a moment without a running
        // add-on, and the count of starts alone doesn't show that the last one stayed up.
        EXPECT_TRUE(waitUntil([&] {
            return starts().size() == example.starts.size() && runningAddOns().size() == 1;
        })) << example.name;
        EXPECT_EQ(starts(), example.starts) << example.name;
        EXPECT_EQ(tagOf(installed()), example.installedTag) << example.name;
        EXPECT_THAT(supportFolder(), testing::ElementsAre("Lyrewave Lock Screen.app")) << example.name;
        // The same process identifiers mean that the old add-on was never stopped, which holds for
        // the missing case alone; a restarted old copy has a new one.
        EXPECT_EQ(runningAddOns() == earlier, example.isMissing) << example.name;
        EXPECT_EQ(logged("didn't quit; sending SIGTERM"), example.ignoresQuit) << example.name;
        // The replaced copy ends in the trash after a success. After a failure it is back in its
        // place, and the trash stays empty.
        EXPECT_EQ(trashed(), example.installedTag == "new"
                                 ? std::vector<std::string>{"Lyrewave Lock Screen.backup-"}
                                 : std::vector<std::string>{})
            << example.name;
        if (example.cannotStart)
            saveScreenshot(installer.screenshot(), "failed");

        // The installer keeps its window open after success or failure, so it is ended here before
        // its files are cleared away.
        installer.process().signal(SIGTERM);
        installer.process().wait();
        stopAddOns();
        fs::remove_all(installed().parent_path());
        fs::remove_all(Folders::data() / "Trash");
        fs::remove(Folders::home() / "add-on starts.log");
        // The first two cases wait for the same "installed and started"; with the old lines left
        // in the log the second wait would succeed at once.
        clearLog();
    }
}

TEST(InstallerEndToEnd, AnInstallerKilledInMidCopyLeavesTheInstalledAddOnWholeAndTheNextRunSucceeds) {
    const VirtualDisplay display;
    const Path bundle = downloadInstaller("new");
    installEarlierCopy(bundle, "old", false);
    const std::set<std::string> before = listing(installed());
    // Comes after the earlier copy is made, so the installed add-on stays small and just the new
    // one is slow to copy.
    makeLarge(carriedAddOn(bundle));

    {
        Installer installer(display, bundle);
        installer.type(returnKey);
        const Path staged = installed().parent_path() / "Lyrewave Lock Screen.installing";
        ASSERT_TRUE(waitUntil([&] { return fs::exists(staged); }, 30s));
        // SIGKILL gives the installer no chance to tidy up, so the staged folder stays behind for
        // the next run to deal with.
        installer.process().signal(SIGKILL);
        installer.process().wait();
        EXPECT_TRUE(fs::exists(staged));
        // Fewer items than in the source prove that the kill fell within the copying; after a
        // complete copy the test would show nothing about an interrupted one.
        EXPECT_LT(listing(staged).size(), listing(carriedAddOn(bundle)).size()) << "the copy was complete";
    }
    // New files are gathered in the staged folder, so the installed copy is unchanged and its
    // program still runs.
    EXPECT_EQ(listing(installed()), before);
    EXPECT_EQ(tagOf(installed()), "old");
    EXPECT_EQ(runningAddOns().size(), 1U);

    Installer again(display, bundle);
    again.type(returnKey);
    ASSERT_TRUE(waitUntil([] { return logged("installed and started"); }));
    // Equal listings also show that the half-filled staged folder didn't spoil the second install.
    EXPECT_EQ(listing(installed()), listing(carriedAddOn(bundle)));
    EXPECT_THAT(supportFolder(), testing::ElementsAre("Lyrewave Lock Screen.app"));
    EXPECT_TRUE(waitUntil([] { return starts().size() == 2 && runningAddOns().size() == 1; }));
    EXPECT_THAT(starts(), testing::ElementsAre("old", "new --installed"));
    again.process().signal(SIGTERM);
    again.process().wait();
    stopAddOns();
}

TEST(InstallerEndToEnd, QuittingDuringAnInstallEndsTheProgramOnlyOnceTheInstallHasEnded) {
    const VirtualDisplay display;
    for (const bool bySignal : {false, true}) {
        const Path bundle = downloadInstaller("new");
        makeLarge(carriedAddOn(bundle));
        Installer installer(display, bundle);
        installer.type(returnKey);
        // The staged folder shows that the install has begun, and the large add-on keeps it busy
        // until the request to quit arrives.
        ASSERT_TRUE(waitUntil(
            [] { return fs::exists(installed().parent_path() / "Lyrewave Lock Screen.installing"); }));
        // The window's close button, or the end of the session.
        if (bySignal)
            installer.process().signal(SIGTERM);
        else
            installer.close();

        // Once the process has ended, the log and the installed files must be complete, so the
        // next checks don't wait. The add-on is a process of its own and gets time to appear.
        EXPECT_EQ(installer.process().wait(), 0) << bySignal;
        EXPECT_TRUE(logged("waiting for the install under way before quitting")) << bySignal;
        EXPECT_TRUE(logged("installed and started")) << bySignal;
        EXPECT_EQ(listing(installed()), listing(carriedAddOn(bundle))) << bySignal;
        EXPECT_TRUE(waitUntil([] { return runningAddOns().size() == 1; })) << bySignal;
        stopAddOns();
        // The start log may stay, as nothing in this test reads it.
        fs::remove_all(installed().parent_path());
        clearLog();
    }
}

TEST(InstallerEndToEnd, ClosingTheWindowWithNothingUnderWayEndsTheProgramAtOnce) {
    const VirtualDisplay display;
    Installer installer(display, downloadInstaller("new"));
    installer.close();
    EXPECT_EQ(installer.process().wait(), 0);
    // An empty log shows that the program neither waited for an install nor began one.
    EXPECT_THAT(logLines(), testing::IsEmpty());
    EXPECT_FALSE(fs::exists(installed()));
}

TEST(InstallerEndToEnd, StopsAtOnceWithoutTheBundleOfItsTexts) {
    const Path bundle = downloadInstaller("new");
    fs::remove_all(bundle / "Contents/Resources/AddOnKit_AddOnInstaller.bundle");
    // Started without the Installer class, whose constructor would wait for a window that never
    // opens. The offscreen platform makes a display unnecessary.
    ChildProcess installer({(bundle / "Contents/bin/lyrewave-lock-screen-installer").string()},
                           {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(installer.wait(), 1);
    EXPECT_EQ(installer.errors(), "unable to find bundle named AddOnKit_AddOnInstaller\n");
}

} // namespace
} // namespace lyrewave::test
