/*
 * Runs the add-on's removal against real files in a scratch folder and the test's home folder,
 * then checks what is gone, what is kept and what was logged. The fixture sets up an installed
 * add-on, and `removal` builds a new `SelfRemoval` from the fixture's current clients, so a test
 * can replace one of their functions first to force a failure. The rule behind many of the tests
 * is that the preferences go once the bundle is gone; while it remains, they keep a pending flag
 * and the bundle's identity for the next launch. The last two tests cover the reading of
 * identifiers and the live file client.
 */
#include "AddOnKit/Launch/LaunchDecision.h"
#include "AddOnKit/Removal/AddOnFiles.h"
#include "AddOnKit/Removal/SelfRemoval.h"
#include "AddOnShared/AddOnCreatedFolders.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Files/Folders.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAreArray;
using testing::IsSupersetOf;

const std::string identifier(AddOnFiles::bundleIdentifier);

// Writes the property list and a small script at `Contents/bin/run`, the path that the login items
// below are given. Returns the folder so that a call can stand where a path is needed.
Path makeBundle(const Path& folder, const PropertyList& info) {
    writeFile(folder / "Contents/Info.plist", asText(info.serialize()));
    writeFile(folder / "Contents/bin/run", "#!/bin/sh\n");
    return folder;
}

Path addOnBundle(const Path& folder) {
    return makeBundle(folder, PropertyList::Dictionary{{"CFBundleIdentifier", identifier}});
}

Defaults preferences() {
    return *Defaults::domain(identifier);
}

// The file behind `preferences()`. The tests look for it on disk, since a cleared domain must
// leave no file behind, not just no values.
Path preferencesFile() {
    return Folders::configuration() / "lyrewave" / (identifier + ".plist");
}

/// The add-on as installed: bundle, support folder, preferences and login item all present.
class SelfRemovalTest : public testing::Test {
protected:
    SelfRemovalTest() {
        // The bundle and login item exist by now, as members are initialized before this body
        // runs. The subfolder makes the removal delete a tree, and `installID` is a value that a
        // refused removal has to leave alone.
        fs::create_directories(support / "cache");
        preferences().set("installID", "ID");
        loginItem.register_();
    }

    SelfRemoval removal(const Path& bundleURL, const Path& folder) {
        // The last argument counts the request to quit instead of obeying it, so the test goes on
        // and can run a second removal.
        return {preferences(), loginItem, files, bundleURL, folder, identifier, [this] { ++terminations; }};
    }

    // The word appears twice in a full line, once as the log's category and once at the start of
    // the message: "info <identifier> removal: removal: deleted the bundle".
    static std::string line(std::string_view level, std::string_view message) {
        return std::string(level) + " " + identifier + " removal: " + std::string(message);
    }

    Path support = AddOnFiles::supportDirectory();
    // Must stay above `loginItem`, whose initializer reads this path.
    Path bundle = addOnBundle(scratchFolder() / "Lyrewave Lock Screen.app");
    LoginItemClient loginItem =
        LoginItemClient::autostart(identifier, "Lock Screen", bundle / "Contents/bin/run");
    FileManagerClient files = FileManagerClient::live();
    int terminations = 0;
};

TEST_F(SelfRemovalTest, LeavesNoLoginItemBundleFolderOrPreferences) {
    removal(bundle, support).run();
    // Compares the whole log, so it also fixes the order: login item, support folder, then bundle.
    EXPECT_THAT(logLines(), ElementsAreArray({
                                line("default", "removal: starting"),
                                line("info", "removal: login item unregistered"),
                                line("info", "removal: deleted the support folder"),
                                line("info", "removal: deleted the bundle"),
                                line("default", "removal: finished; quitting"),
                            }));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(fs::exists(bundle));
    EXPECT_FALSE(fs::exists(support));
    EXPECT_FALSE(fs::exists(preferencesFile()));
    EXPECT_EQ(terminations, 1);
}

TEST_F(SelfRemovalTest, RemovesTheInstalledBundleWithItsFolder) {
    // The bundle lies inside the support folder here, so deleting that folder takes the bundle
    // along. The bundle step then finds nothing, which counts as success and not as a failed step.
    const Path installed = addOnBundle(support / "Lyrewave Lock Screen.app");
    loginItem = LoginItemClient::autostart(identifier, "Lock Screen", installed / "Contents/bin/run");
    loginItem.register_();
    fs::create_directory_symlink(installed, scratchFolder() / "link.app");
    removal(scratchFolder() / "link.app", support).run();
    EXPECT_THAT(logLines(), IsSupersetOf({line("info", "removal: deleted the support folder"),
                                          line("info", "removal: the bundle was already gone"),
                                          line("default", "removal: finished; quitting")}));
    EXPECT_FALSE(fs::exists(support));
    // `is_symlink` looks at the link itself; `exists` would follow it to the deleted bundle and
    // give false.
    EXPECT_TRUE(fs::is_symlink(scratchFolder() / "link.app")) << "the link is not the bundle";
    EXPECT_EQ(loginItem.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(fs::exists(preferencesFile()));
}

TEST_F(SelfRemovalTest, DeletesLinksButNeverWhatTheyLeadTo) {
    const Path elsewhere = scratchFolder() / "elsewhere";
    writeFile(elsewhere / "keep", "the user's");
    // The links sit at different depths, in the support folder and in the bundle, and lead to a
    // folder or a file. A deletion that followed one of the folder links would take `keep` with
    // it.
    fs::create_directory_symlink(elsewhere, support / "linked folder");
    fs::create_directory_symlink(elsewhere, bundle / "Contents/Resources");
    fs::create_symlink(elsewhere / "keep", bundle / "Contents/bin/keep");
    removal(bundle, support).run();
    EXPECT_FALSE(fs::exists(support));
    EXPECT_FALSE(fs::exists(bundle));
    EXPECT_EQ(readFile(elsewhere / "keep"), "the user's");

    // A support folder that is itself a link, here to the home folder, goes as a link.
    const Path home = Folders::home();
    writeFile(home / "notes", "the user's");
    // The first run has freed this path, so the link can take the place of the real folder. The
    // login item and the bundle are set up again for the second run as well.
    fs::create_directory_symlink(home, support);
    loginItem.register_();
    removal(addOnBundle(bundle), support).run();
    EXPECT_TRUE(logged("removal: deleted the support folder"));
    // `symlink_status` does not follow the link, so one left behind would be noticed even if its
    // target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(support)));
    EXPECT_EQ(readFile(home / "notes"), "the user's");
    EXPECT_EQ(terminations, 2);
}

TEST_F(SelfRemovalTest, RefusesWhatIsNotTheAddOnsOwnAndKeepsTheFlags) {
    struct Case {
        Path bundle;
        Path folder;
        std::vector<std::string> lines;
    };
    // The first two cases each break one condition: this bundle has the right extension but a
    // foreign identifier, the next the right identifier but the wrong extension. The third pairs
    // the true bundle with a folder one level too high.
    const Path other = makeBundle(scratchFolder() / "Other.app",
                                  PropertyList::Dictionary{{"CFBundleIdentifier", "com.example.other"}});
    const Path wrongExtension = addOnBundle(scratchFolder() / "Lyrewave Lock Screen.bundle");
    const Path applicationSupport = support.parent_path();
    const Case cases[] = {
        {other,
         support,
         {line("fault", "removal: refusing to delete " + other.string() + ": not the add-on's bundle")}},
        {wrongExtension,
         support,
         {line("fault",
               "removal: refusing to delete " + wrongExtension.string() + ": not the add-on's bundle")}},
        {bundle,
         applicationSupport,
         {line("fault", "removal: refusing to delete " + applicationSupport.string() +
                            ": not the add-on's support folder")}},
    };
    // The cases share one set of preferences, so their order matters. The third deletes the bundle
    // and clears the preferences, including the `installID` that the first two still check.
    for (const auto& [target, folder, lines] : cases) {
        clearLog();
        loginItem.register_();
        removal(target, folder).run();
        EXPECT_THAT(logLines(), IsSupersetOf(lines));
        EXPECT_TRUE(fs::exists(applicationSupport)) << target;
        if (target != bundle) {
            EXPECT_TRUE(fs::exists(target / "Contents/Info.plist")) << target;
            EXPECT_TRUE(
                logged("removal: the bundle is still there; keeping removalPending so the next launch "
                       "finishes it; quitting"));
            EXPECT_EQ(preferences().boolean("removalPending"), true);
            // The identity is that of the bundle this run was given, stored beside the flag so
            // that a later launch can tell whether it is the same one.
            EXPECT_EQ(preferences().string("removalBundleIdentity"), files.identity(target));
            EXPECT_EQ(preferences().string("installID"), "ID");
        } else {
            // Refusing the folder counts as a failed step, but with the bundle gone no later
            // launch could finish the work, so the preferences are cleared all the same.
            EXPECT_TRUE(logged(
                "removal: an earlier step failed, but the bundle is gone; clearing preferences anyway"));
            EXPECT_FALSE(fs::exists(preferencesFile()));
        }
    }
    EXPECT_EQ(terminations, 3);
}

TEST_F(SelfRemovalTest, TakesAwayOnlyTheFoldersItsProgramsMadeAndOnlyWhenEmpty) {
    const Path home = Folders::home();
    const Path made = home / "made";
    const Path nested = home / "deep" / "er";
    const Path holding = home / "holding";
    const Path unnoted = home / "unnoted";
    const Path outside = scratchFolder() / "outside";
    for (const Path& folder : {made, nested, holding, unnoted, outside})
        fs::create_directories(folder);
    writeFile(holding / "notes", "the user's");
    // `deep` is noted before `nested`, yet it is empty only once `nested` is gone, so the removal
    // cannot simply follow the noted order. The other entries must be left: a folder with a file
    // in it, a missing one, one outside the home folder, the home folder itself, a relative path,
    // and a path that reaches the empty `unnoted` through "..".
    AddOnCreatedFolders::note(preferences(), {made, home / "deep", nested, holding, home / "gone", outside,
                                              home, Path("relative"), home / "deep" / ".." / "unnoted"});

    removal(bundle, support).run();
    EXPECT_THAT(
        logLines(),
        IsSupersetOf({line("info", "removal: deleted the empty folder " + made.string()),
                      line("info", "removal: deleted the empty folder " + nested.string()),
                      line("info", "removal: deleted the empty folder " + (home / "deep").string()),
                      line("info", "removal: kept the folder " + holding.string() + ", which holds more")}));
    // Entries that are passed over do not count as failures.
    EXPECT_FALSE(logged("error"));
    for (const Path& gone : {made, home / "deep"})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    for (const Path& kept : {holding, unnoted, outside, home})
        EXPECT_TRUE(fs::is_directory(kept)) << kept;
    EXPECT_EQ(readFile(holding / "notes"), "the user's");
    // The folder that held the preferences file goes too, although it is not in the list above.
    EXPECT_FALSE(fs::exists(preferencesFile().parent_path()));
}

TEST_F(SelfRemovalTest, ClearsThePreferencesOnceTheBundleIsGoneWhateverElseFailed) {
    fs::remove_all(support);
    // Only this step throws. The run still has to go on to the bundle, and the missing support
    // folder is logged as information, not as an error.
    loginItem.unregister = [] { throw std::runtime_error("The entry is locked."); };
    removal(bundle, support).run();
    EXPECT_THAT(logLines(), IsSupersetOf({
                                line("error", "removal: unregister() failed: The entry is locked."),
                                line("info", "removal: the support folder was already gone"),
                                line("info", "removal: deleted the bundle"),
                                line("error", "removal: an earlier step failed, but the bundle is gone; "
                                              "clearing preferences anyway"),
                            }));
    EXPECT_FALSE(fs::exists(preferencesFile()));
}

TEST_F(SelfRemovalTest, IsFinishedAtTheNextLaunchAfterAnInterruption) {
    // The first pass cannot delete the bundle, as if it had been cut short.
    files.removeItem = [live = files.removeItem, this](const Path& path) {
        if (path == bundle)
            throw FileError("delete", path, EBUSY);
        // `live` was copied before the assignment, so this calls the real deletion and not this
        // function again.
        live(path);
    };
    removal(bundle, support).run();
    EXPECT_TRUE(fs::exists(bundle));
    EXPECT_TRUE(removal(bundle, support).isPending());
    EXPECT_TRUE(logged("removal: deleting the bundle failed: "));

    // The arguments hold nothing but the program's name, so the decision to finish the removal has
    // to come from what the first pass left in the preferences.
    const LaunchInputs inputs{{"run"}, preferences(), bundle, FileManagerClient::live().identity, identifier};
    ASSERT_EQ(makeLaunchDecision(inputs), LaunchDecision::finishRemoval);
    files = FileManagerClient::live();
    removal(bundle, support).run();
    EXPECT_FALSE(fs::exists(bundle));
    EXPECT_FALSE(fs::exists(preferencesFile()));
    EXPECT_EQ(terminations, 2);
}

TEST_F(SelfRemovalTest, ForgetsAStaleIdentityWhenThisOneCannotBeRead) {
    // If the old value stayed, the pending flag would stand beside the identity of some other
    // bundle. With no identity to write, the key has to be removed.
    preferences().set("removalBundleIdentity", "stale");
    files.identity = [](const Path&) { return std::nullopt; };
    // Every deletion fails, which keeps the bundle in place and so keeps the preferences for the
    // checks below.
    files.removeItem = [](const Path& path) { throw FileError("delete", path, EACCES); };
    removal(bundle, support).run();
    EXPECT_EQ(preferences().boolean("removalPending"), true);
    EXPECT_EQ(preferences().string("removalBundleIdentity"), std::nullopt);
}

TEST(SelfRemoval, ReadsTheIdentifierOfABundleOnlyFromItsInfo) {
    const Path folder = scratchFolder();
    makeBundle(folder / "Good.app", PropertyList::Dictionary{{"CFBundleIdentifier", "a.b"}});
    makeBundle(folder / "Number.app", PropertyList::Dictionary{{"CFBundleIdentifier", 5}});
    makeBundle(folder / "Array.app", PropertyList::Array{"a.b"});
    writeFile(folder / "Damaged.app/Contents/Info.plist", "<?xml garbage");
    fs::create_directories(folder / "Empty.app");
    // A value of the wrong type, a list at the top level, a damaged file, a folder without the
    // file and a missing bundle all give no identifier, and none of them throws.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"Good.app", "a.b"},           {"Number.app", std::nullopt}, {"Array.app", std::nullopt},
        {"Damaged.app", std::nullopt}, {"Empty.app", std::nullopt},  {"Missing.app", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SelfRemoval::bundleIdentifier(folder / name), expected) << name;
}

TEST(FileManagerClient, GivesAnIdentityThatFollowsTheItemNotItsPath) {
    const auto files = FileManagerClient::live();
    const Path folder = scratchFolder();
    const Path bundle = addOnBundle(folder / "A.app");
    const auto identity = files.identity(bundle);
    ASSERT_TRUE(identity);
    // Three fields joined by colons: two whole numbers and a decimal that may be negative or have
    // an exponent. The next check insists on its point.
    EXPECT_THAT(*identity, testing::MatchesRegex(R"([0-9]+:[0-9]+:-?[0-9.e+-]+)"));
    EXPECT_TRUE(identity->contains('.'));

    fs::create_directory_symlink(bundle, folder / "link.app");
    EXPECT_EQ(files.identity(folder / "link.app"), identity);
    fs::rename(bundle, folder / "Moved.app");
    EXPECT_EQ(files.identity(folder / "Moved.app"), identity);
    // Copied back to the first path while the original still exists, so the two are separate items
    // on disk. The path is the same as at the start, but the identity must differ.
    fs::copy(folder / "Moved.app", bundle, fs::copy_options::recursive);
    fs::remove_all(folder / "Moved.app");
    EXPECT_NE(files.identity(bundle), identity) << "a copy in its place";
    EXPECT_EQ(files.identity(folder / "Missing.app"), std::nullopt);

    EXPECT_TRUE(files.fileExists(folder / "link.app")) << "a dangling link is something";
    EXPECT_FALSE(files.fileExists(folder / "Missing.app"));
    try {
        files.removeItem(folder / "Missing.app");
        // Reached only if nothing was thrown: deleting a missing item is an error here, whereas
        // `fs::remove` would just return false.
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
    files.removeItem(folder / "link.app");
    EXPECT_TRUE(fs::exists(bundle / "Contents/Info.plist")) << "a link goes, not what it points to";
}

} // namespace
} // namespace lyrewave::test
