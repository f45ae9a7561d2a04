/*
 * Drives the package handler against a real widgets folder in the test sandbox: install, scan,
 * load, uninstall and the removal of broken folders. The fixture installs two unsigned widgets
 * through the handler before each test and afterwards checks two marker files outside the widgets
 * folder, so a stray write or removal there fails whichever test caused it. Refusals are compared
 * by their error text, and some tests also read the log, the settings and the trust store. The
 * last test stands apart and covers the guess whether a bundle was downloaded.
 */
#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Library/WidgetOriginHeuristic.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageError.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"
#include "LyrewaveKit/Widget/Settings/WidgetSettingsManager.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Files/Folders.h"
#include "SignedBundles.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

WidgetPackageHandler& handler() {
    return WidgetPackageHandler::shared();
}

// Returns the error's text, or "done" when nothing was thrown, so an operation that wrongly
// succeeds shows up as a plain mismatch.
std::string failure(auto&& operation) {
    try {
        operation();
        return "done";
    } catch (const std::exception& error) {
        return error.what();
    }
}

/// A widgets folder with two installed widgets, and files beside and outside it that nothing may touch.
class WidgetStoreTest : public testing::Test {
protected:
    // Pins and signed marks are kept in memory for the test, and this member outlives the ones
    // declared below it.
    DependencyOverride<WidgetTrustStoreKey> trust{WidgetTrustStore::inMemory()};
    Path widgets = handler().widgetsDirectory();
    Path source = scratchFolder() / "downloads";
    Path canary = Folders::home() / "canary.txt";
    // Lies right beside the widgets folder, where an identifier such as ../canary.txt would lead.
    Path besideCanary = widgets.parent_path() / "canary.txt";

    void SetUp() override {
        writeFile(canary, "keep");
        writeFile(besideCanary, "keep");
        // Goes through the real install, so every test in this class also depends on an unsigned
        // bundle being accepted when its identifier has no signed history.
        install("clock", "Clock", "1.0.0");
        install("weather", "Weather", "1.0.0");
    }
    // Runs after each test body, even when an assertion in it has failed.
    void TearDown() override {
        EXPECT_EQ(readFile(canary), "keep");
        EXPECT_EQ(readFile(besideCanary), "keep");
    }

    WidgetPackage install(const std::string& id, const std::string& name, const std::string& version,
                          std::map<std::string, std::string> files = {{"index.html", "<p>"}}) {
        // The identifier and version name the download folder, as in clock-2.0.0, so several
        // versions of one widget can lie side by side.
        const Path folder = source / (id + '-' + version);
        writeBundle(folder, manifestText(id, name, version), files);
        return await(handler().install(folder));
    }
};

TEST_F(WidgetStoreTest, ReplacesAnInstalledVersionWhole) {
    EXPECT_TRUE(fs::exists(widgets / "clock/index.html"));
    // This version has a second file, main.html, which the next one lacks. That makes the later
    // check able to tell a replaced folder from a merged one.
    const WidgetPackage updated =
        install("clock", "Clock", "2.0.0", {{"main.html", "<b>"}, {"index.html", "<b>"}});
    EXPECT_EQ(updated.url, widgets / "clock");
    EXPECT_EQ(updated.manifest.version, "2.0.0");
    EXPECT_EQ(readFile(widgets / "clock/index.html"), "<b>");
    install("clock", "Clock", "3.0.0");
    EXPECT_FALSE(fs::exists(widgets / "clock/main.html"));
    // The bundle is copied and not moved, so the user's download is still there after the install.
    EXPECT_TRUE(fs::exists(source / "clock-3.0.0/index.html"));
    // Nothing staged is left, and no scan lists a hidden folder.
    for (const auto& item : fs::directory_iterator(widgets.parent_path()))
        EXPECT_FALSE(item.path().filename().string().starts_with(".WidgetsStaging")) << item.path();
    EXPECT_TRUE(logged("Installed widget: clock v3.0.0"));
}

// Names are ordered by their bytes, so capitals come before small letters: Zulu (5A) stands ahead
// of alpha (61).
TEST_F(WidgetStoreTest, ListsValidWidgetsAndBrokenFoldersByNameBytes) {
    install("lower", "alpha", "1.0.0");
    install("upper", "Zulu", "1.0.0");
    // This manifest can't be parsed, so no name can be read from it and the folder's own name is
    // shown instead. The next folder has a readable manifest with an unsupported version, and its
    // declared name is shown.
    writeFile(widgets / "notjson/manifest.json", "{");
    writeFile(widgets / "named/manifest.json",
              manifestText("named", "Named", "1.0.0", ",\"manifestVersion\":0"));
    writeFile(widgets / "named/index.html", "<p>");
    writeFile(widgets / ".hidden/manifest.json", manifestText("hidden", "Hidden", "1.0.0"));
    // The hidden folder, this plain file and the link to clock are left out of both lists: they
    // are neither widgets nor broken ones.
    writeFile(widgets / "plain-file", "x");
    fs::create_directory_symlink(widgets / "clock", widgets / "alias");
    const WidgetScanResult scan = await(handler().scan(widgets, std::nullopt));
    std::vector<std::string> names;
    for (const WidgetPackage& widget : scan.widgets)
        names.push_back(widget.manifest.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Clock", "Weather", "Zulu", "alpha"}));
    ASSERT_EQ(scan.broken.size(), 2u);
    // Broken folders are ordered in the same way, by the name shown: the capital N of Named comes
    // before the small n of notjson.
    EXPECT_EQ(scan.broken[0].displayName(), "Named");
    EXPECT_EQ(scan.broken[0].reason, "Unsupported manifest version: 0");
    EXPECT_EQ(scan.broken[1].displayName(), "notjson");
    EXPECT_EQ(scan.broken[1].failure.kind, WidgetLoadFailure::Kind::damaged);
    EXPECT_TRUE(scan.directoryWasRead);
    // Broken folders count as being on disk, so a caller can tell a damaged widget from one that
    // was removed.
    EXPECT_EQ(scan.onDiskIds(),
              (std::set<std::string>{"clock", "lower", "named", "notjson", "upper", "weather"}));
    EXPECT_TRUE(logged("Skipping invalid widget at"));

    const WidgetScanResult missing = await(handler().scan(widgets / "none", std::nullopt));
    // A folder that isn't there gives a result and no exception. This flag is what separates it
    // from a folder that was read and found empty.
    EXPECT_FALSE(missing.directoryWasRead);
}

TEST_F(WidgetStoreTest, TakesOnlyAFolderDirectlyInsideTheWidgetsFolderForABrokenOne) {
    writeFile(widgets / "broken/manifest.json", "{");
    writeFile(widgets / "broken/nested/keep.txt", "x");
    // Made active first, so that the check at the end can show that removal also clears the active
    // state.
    SharedDefaults::shared().activateWidget("broken");
    // Several of these paths exist and would take away far more than one widget. Appending an
    // empty part only adds a slash, and broken/.. leads back to the widgets folder, so both are
    // refused under the name Widgets.
    const std::pair<Path, std::string> refused[] = {
        {widgets, "Widget identifier is not a safe path component: Widgets"},
        {widgets / "", "Widget identifier is not a safe path component: Widgets"},
        {widgets / ".", "Widget identifier is not a safe path component: Widgets"},
        {widgets / "broken/nested", "Widget identifier is not a safe path component: nested"},
        {widgets / "broken/..", "Widget identifier is not a safe path component: Widgets"},
        {widgets.parent_path(),
         "Widget identifier is not a safe path component: " + widgets.parent_path().filename().string()},
        {widgets / "../canary.txt", "Widget identifier is not a safe path component: canary.txt"},
        {canary, "Widget identifier is not a safe path component: canary.txt"},
    };
    for (const auto& [folder, expected] : refused)
        EXPECT_EQ(failure([&] { await(handler().removeBroken(folder)); }), expected) << folder;
    // Looked at after all the refusals, to show that none of them removed something before it
    // threw.
    EXPECT_TRUE(fs::exists(widgets / "clock/index.html"));
    EXPECT_TRUE(fs::exists(widgets / "broken/nested/keep.txt"));
    // This path does lie directly inside the widgets folder, so it passes the location check and
    // fails only because nothing is there.
    EXPECT_EQ(failure([&] { await(handler().removeBroken(widgets / "absent")); }),
              "Widget not installed: absent");

    // A trailing slash still names the same direct child and is accepted.
    await(handler().removeBroken(widgets / "broken/"));
    EXPECT_FALSE(fs::exists(widgets / "broken"));
    EXPECT_FALSE(SharedDefaults::shared().isWidgetActive("broken"));
    EXPECT_TRUE(logged("Removed broken widget: broken"));
}

TEST_F(WidgetStoreTest, LoadsOnlyAnIdentifierThatNamesAFolderInside) {
    // A valid widget outside, which "../x" would reach.
    writeBundle(widgets.parent_path() / "x", manifestText("x", "X", "1.0.0"), {{"index.html", "<p>"}});
    // The spellings clock/., ./clock and clock/ would all reach the installed widget. They are
    // refused because an identifier has to be a single plain folder name, not a path that happens
    // to lead to the right place.
    for (const std::string id : {"../x", "..", "", "clock/.", "./clock", ".x", "clock/"})
        EXPECT_EQ(await(handler().loadWidget(id)), std::nullopt) << id;
    EXPECT_EQ(await(handler().loadWidget("clock"))->url, widgets / "clock");
    // The setup and the lookups above may have logged, so the log is emptied before the check that
    // an absent widget is passed over silently.
    clearLog();
    EXPECT_EQ(await(handler().loadWidget("absent")), std::nullopt);
    EXPECT_TRUE(logLines().empty());
    // A widget that is there but damaged also loads as nothing, but this time with a log line.
    writeFile(widgets / "clock/manifest.json", "{");
    EXPECT_EQ(await(handler().loadWidget("clock")), std::nullopt);
    EXPECT_TRUE(logged("Failed to load widget clock"));
    EXPECT_EQ(await(handler().loadWidgetAt(widgets / "weather"))->manifest.id, "weather");
}

TEST_F(WidgetStoreTest, UninstallsOnlyASafeIdentifierAndKeepsTrust) {
    const WidgetTrustStore store = dependency<WidgetTrustStoreKey>();
    // The pin and the signed mark are set by hand, although the installed clock is unsigned, to
    // give the uninstall something that it must leave in place.
    store.pin("KEY", "clock");
    store.markSigned("clock");
    await(WidgetSettingsManager::shared().setValue("a", {true}, "clock"));
    for (const std::string id : {"..", "", "a/b", "../Widgets", ".", ".clock"})
        EXPECT_EQ(failure([&] { await(handler().uninstall(id)); }),
                  "Widget identifier is not a safe path component: " + id);
    EXPECT_EQ(failure([&] { await(handler().uninstall("absent")); }), "Widget not installed: absent");
    await(handler().uninstall("clock"));
    EXPECT_FALSE(fs::exists(widgets / "clock"));
    EXPECT_TRUE(fs::exists(widgets / "weather/index.html"));
    // The stored setting goes with the widget, so a later install starts from the defaults.
    EXPECT_EQ(await(WidgetSettingsManager::shared().loadSettings("clock")), WidgetSettings());
    EXPECT_EQ(store.pinnedKey("clock"), "KEY");
    EXPECT_TRUE(store.wasSigned("clock"));
    // So an unsigned reinstall is a downgrade.
    writeBundle(source / "unsigned", manifestText("clock", "Clock", "9.0.0"), {{"index.html", "<p>"}});
    // The higher version number, 9.0.0, makes no difference: the remembered signed mark decides.
    EXPECT_EQ(failure([&] { await(handler().install(source / "unsigned")); }),
              "A signed version of clock is already installed; refusing an unsigned bundle");
}

// The literal for the identifier is in two pieces because c is a hex digit: written in one, the
// escape \x81 would run on into the word clock.
TEST_F(WidgetStoreTest, NeverInstallsIntoAHiddenFolder) {
    // A dot with a combining acute reads as one character that is not ".", but names a hidden folder.
    const std::string hidden = ".\xCC\x81"
                               "clock";
    writeBundle(source / "hidden", manifestText(hidden, "Hidden", "1.0.0"), {{"index.html", "<p>"}});
    EXPECT_EQ(failure([&] { await(handler().install(source / "hidden")); }),
              "Widget identifier is not a safe path component: " + hidden);
    for (const auto& item : fs::directory_iterator(widgets))
        EXPECT_FALSE(item.path().filename().string().starts_with('.')) << item.path();
}

TEST_F(WidgetStoreTest, NeverFollowsALinkOutOfTheWidgetsFolder) {
    // A widget folder replaced by a link to a folder outside: its removal takes the link only.
    writeBundle(scratchFolder() / "victim", manifestText("victim", "Victim", "1.0.0"),
                {{"index.html", "<p>"}});
    fs::create_directory_symlink(scratchFolder() / "victim", widgets / "victim");
    await(handler().uninstall("victim"));
    // The link itself is examined, not what it points to. A check that follows links would also
    // report nothing for a link left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(widgets / "victim")));
    EXPECT_TRUE(fs::exists(scratchFolder() / "victim/index.html"));

    // The link is put back, now to see what an install does when one stands in the widget's place.
    fs::create_directory_symlink(scratchFolder() / "victim", widgets / "victim");
    install("victim", "Victim", "2.0.0");
    EXPECT_FALSE(fs::is_symlink(widgets / "victim"));
    // The outside manifest still says 1.0.0, so version 2.0.0 replaced the link with a real folder
    // and was not written through it.
    EXPECT_EQ(readFile(scratchFolder() / "victim/manifest.json"), manifestText("victim", "Victim", "1.0.0"));
}

TEST(WidgetOriginHeuristic, GuessesFromTheMarkOrTheDownloadsFolder) {
    // The space in the name checks that the quoted value in the configuration file is read as a
    // whole.
    const Path downloads = scratchFolder() / "Down loads";
    writeFile(Folders::configuration() / "user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"" + downloads.string() + "\"\n");
    EXPECT_EQ(WidgetOriginHeuristic::downloadsFolders(), std::vector<Path>{downloads});
    writeFile(downloads / "Clock.lyrpak/manifest.json", "{}");
    fs::create_directory_symlink(downloads, scratchFolder() / "linked");
    // Read once and passed to each call below, so they all judge against the same list.
    const auto folders = WidgetOriginHeuristic::downloadsFolders();
    EXPECT_TRUE(WidgetOriginHeuristic::isLikelyDownloaded(downloads / "Clock.lyrpak", false, folders));
    EXPECT_TRUE(
        WidgetOriginHeuristic::isLikelyDownloaded(scratchFolder() / "linked/Clock.lyrpak", false, folders));
    // The downloads folder itself does not count, only what lies in it. The next path, Down, is
    // merely the start of the folder's name, so comparing plain text in either direction is not
    // enough.
    EXPECT_FALSE(WidgetOriginHeuristic::isLikelyDownloaded(downloads, false, folders));
    EXPECT_FALSE(WidgetOriginHeuristic::isLikelyDownloaded(scratchFolder() / "Down", false, folders));
    // With the second argument true the location no longer matters.
    EXPECT_TRUE(WidgetOriginHeuristic::isLikelyDownloaded("/anywhere", true, folders));

    const Path file = scratchFolder() / "marked";
    writeFile(file, "x");
    EXPECT_FALSE(WidgetOriginHeuristic::hasQuarantineAttribute(file));
    // Some file systems refuse user attributes, so the check is made only if the mark could be
    // set. The value is 19 bytes long, without a closing zero.
    if (::setxattr(file.c_str(), "user.xdg.origin.url", "https://example.com", 19, 0) == 0)
        EXPECT_TRUE(WidgetOriginHeuristic::hasQuarantineAttribute(file));
    fs::remove(Folders::configuration() / "user-dirs.dirs");
    // Without the configuration file, the answer falls back to Downloads in the home folder.
    EXPECT_EQ(WidgetOriginHeuristic::downloadsFolders(), std::vector<Path>{Folders::home() / "Downloads"});
}

} // namespace
} // namespace lyrewave::test
