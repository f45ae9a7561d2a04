/*
 * Checks where the kit's resource bundle is looked for and under which names its loggers write.
 * KitBundle::find() is tried in this process on candidate folders, while the lookup inside a
 * program bundle runs in a copy of the probe program, because it depends on where the executable
 * lies and ends the process when nothing is found.
 */
#include "LyrewaveKit/Family/KitBundle/KitBundle.h"
#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

// Makes a bundle with a single resource in the folder and returns the bundle's own path, not the
// folder's.
Path makeKitBundle(const Path& folder) {
    const Path bundle = folder / KitBundle::folderName;
    writeFile(bundle / "tags.json", "[]");
    return bundle;
}

TEST(KitBundle, TakesTheFirstCandidateThatHoldsIt) {
    const Path first = scratchFolder() / "first";
    const Path second = scratchFolder() / "second";
    const Path third = scratchFolder() / "third";
    makeKitBundle(second);
    makeKitBundle(third);
    fs::create_directories(first);

    // The first folder exists but holds no bundle, so existence alone does not win; between the
    // other two, the order decides.
    EXPECT_EQ(KitBundle::find({first, second, third})->path(), second / KitBundle::folderName);
    // A candidate without a value is passed over and does not end the search.
    EXPECT_EQ(KitBundle::find({std::nullopt, first, third})->path(), third / KitBundle::folderName);
    EXPECT_EQ(KitBundle::find({first, std::nullopt}), std::nullopt);
    EXPECT_EQ(KitBundle::find({third})->resource("tags", "json"),
              third / KitBundle::folderName / "tags.json");
}

TEST(KitBundle, IsFoundBesideTheProgramOrStopsIt) {
    EXPECT_EQ(KitBundle::resources().path(), built("bin") / KitBundle::folderName);

    // In a program bundle, its resources come first, then the program's own folder.
    const Path app = scratchFolder() / "An App.app";
    writeFile(app / "Contents/Info.plist", asText(PropertyList(PropertyList::Dictionary{}).serialize()));
    const Path executable = app / "Contents/bin/probe";
    fs::create_directories(executable.parent_path());
    // The probe has to be a copy: where it was built, the bundle lies beside it and would be found
    // there.
    fs::copy_file(built("bin/kit-bundle-probe"), executable);

    ChildProcess onTop({executable.string()});
    // The failed lookup aborts the probe, which is reported as 128 + 6 = 134.
    EXPECT_EQ(onTop.wait(), 128 + SIGABRT);
    EXPECT_THAT(onTop.errors(), testing::HasSubstr("unable to find bundle named LyrewaveKit_LyrewaveKit"));
    clearLog();

    makeKitBundle(app);
    // The bundle at the top of the app folder is enough while Contents/Resources has none.
    ChildProcess third({executable.string()});
    EXPECT_EQ(third.firstLine(), (app / KitBundle::folderName).string());
    // Both places hold a bundle from here on, so the next run shows that Contents/Resources is
    // preferred.
    makeKitBundle(app / "Contents/Resources");
    ChildProcess first({executable.string()});
    EXPECT_EQ(first.firstLine(), (app / "Contents/Resources" / KitBundle::folderName).string());
}

TEST(KitLoggers, WriteUnderTheFamilysIdentities) {
    // The two loggers differ in the first part of their identity as well: LyrewaveKit for this
    // one, Lyrewave for the next.
    KitLoggers::messagePortClient.notice("from the client");
    KitLoggers::widgetInstall.notice("installing");
    EXPECT_TRUE(logged("LyrewaveKit MessagePortClient: from the client"));
    EXPECT_TRUE(logged("Lyrewave WidgetInstall: installing"));
}

} // namespace
} // namespace lyrewave::test
