/*
 * Runs the installer's live clients against folders, desktop notices, a process and stored
 * preferences instead of fakes. Each test sets up the state it needs, calls one or more clients
 * and looks at the result through a second route, such as a separate observer or a preferences
 * object opened anew. Notices and the list of running programs may arrive late, so those checks
 * wait for a condition instead of testing it once.
 */
#include "AddOnInstaller/Live/LiveInstallerClients.h"
#include "AddOnShared/AddOnInstallLocation.h"
#include "AddOnShared/AddOnSignals.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/Files/Folders.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <sys/wait.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

// Writes the least that makes a folder recognisable here, an Info.plist with nothing but the
// identifier. Whether it counts as an application is left to the folder's name.
void makeBundle(const Path& folder, std::string_view identifier) {
    writeFile(folder / "Contents/Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                                              "version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                                              "<string>" +
                                                  std::string(identifier) + "</string></dict></plist>\n");
}

// Renamed.app shows that the identifier decides and not the name. Inner.app has the right
// identifier but lies inside another bundle, the folder without .app has it too but isn't a
// bundle, and the link would list Renamed.app a second time if it were followed.
TEST(LiveInstallerClients, FindsTheAddOnsBundlesInTheApplicationsFolderWithoutLookingInsideBundles) {
    const Path applications = Folders::home() / "Applications";
    const std::string id(AddOnInstallLocation::bundleIdentifier);
    makeBundle(applications / "Lyrewave Lock Screen.app", id);
    makeBundle(applications / "Utilities/Renamed.app", id);
    makeBundle(applications / "Other.app", "com.example.other");
    makeBundle(applications / "Other.app/Contents/Library/Inner.app", id);
    makeBundle(applications / "Not a bundle/Lyrewave Lock Screen", id);
    fs::create_directory_symlink(applications / "Utilities", applications / "Linked");

    EXPECT_THAT(addOnCopiesInApplications(Folders::home()),
                testing::ElementsAre(applications / "Lyrewave Lock Screen.app",
                                     applications / "Utilities/Renamed.app"));
}

TEST(LiveInstallerClients, ListsRunningAddOnsPostsTheQuitNoticeAndReportsAGoneProcess) {
    InstallerClients clients = InstallerClients::live([] {});
    EXPECT_THAT(clients.runningPIDs(), testing::IsEmpty());
    // The test announces itself under the add-on's identifier, so the process id expected below is
    // its own. The subscription has to be kept for as long as the program should be listed.
    const Subscription published =
        RunningPrograms::publish(std::string(AddOnInstallLocation::bundleIdentifier), [] {});
    EXPECT_TRUE(waitUntil([&] { return clients.runningPIDs() == std::vector<std::int32_t>{::getpid()}; }));

    int notices = 0;
    const Subscription observing =
        DistributedNotifications::observe(AddOnSignals::quit, [&](const auto&) { ++notices; });
    clients.postQuit();
    EXPECT_TRUE(waitUntil([&] { return notices == 1; }));

    // The child leaves through _exit, so it doesn't run the exit handlers copied from the test
    // process. Waiting for it is essential: until it is reaped, its id still exists and a signal
    // to it would succeed.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    try {
        clients.signal(gone);
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_process);
    }
}

TEST(LiveInstallerClients, SavesAndRestoresTheAddOnsRealPreferences) {
    auto defaults = *Defaults::domain(AddOnInstallLocation::bundleIdentifier);
    defaults.set("removalPending", true);
    defaults.set("installID", "kept");
    InstallerClients clients = InstallerClients::live([] {});

    const auto restore = clients.preparePreferences();
    // Opened anew, so the checks see what was stored and not what the first object may remember.
    // Preparing takes the pending removal away but leaves the install id alone.
    auto reread = *Defaults::domain(AddOnInstallLocation::bundleIdentifier);
    EXPECT_EQ(reread.boolean("removalPending"), std::nullopt);
    EXPECT_EQ(reread.string("installID"), "kept");
    restore();
    EXPECT_EQ(reread.boolean("removalPending"), true);
    // This key was never set, so restoring must not create it.
    EXPECT_EQ(reread.object("removalBundleIdentity"), std::nullopt);
}

} // namespace
} // namespace lyrewave::test
