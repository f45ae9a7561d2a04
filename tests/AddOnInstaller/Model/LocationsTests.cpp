/*
 * Pins down the pure rules for judging where a bundle lies and whether a version is new enough,
 * with no disk or process involved. The location tests feed paths to the predicates and cover
 * look-alike names, dot segments and letter case. The version tests go from single verdicts to
 * parsing and then to choosing among several versions.
 */
#include "AddOnInstaller/Model/AppLocations.h"
#include "AddOnInstaller/Model/LyrewaveCheck.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

TEST(AppLocations, CountsOnlyCopiesBelowEitherApplicationsFolderThatAreNoPartOfAPackage) {
    // The trailing slash is deliberate input: the folder must be recognised with it.
    const Path home = "/home/some one/";
    // Paths are judged after resolving dots: "Applications/x/.." stays inside,
    // "/Applications/../tmp" doesn't. Folder names must match as whole components and in case, so
    // "ApplicationsOld" and "applications" fail, while a package extension counts in any case, as
    // ".XCARCHIVE" shows. The folder itself is not a copy below it.
    const std::pair<Path, bool> cases[] = {
        {"/Applications/Lyrewave Lock Screen.app", true},
        {"/Applications/Utilities/Lyrewave Lock Screen.app", true},
        {"/home/some one/Applications/Lyrewave Lock Screen.app", true},
        {"/home/some one/./Applications/x/../Lyrewave Lock Screen.app", true},
        {"/home/some one/Library/Application Support/pl.brindlemoss.Lyrewave.LockScreenAddOn/"
         "Lyrewave Lock Screen.app",
         false},
        {"/Applications/Installer.app/Contents/Library/AddOn/Lyrewave Lock Screen.app", false},
        {"/Applications/Archive.XCARCHIVE/Lyrewave Lock Screen.app", false},
        {"/applications/Lyrewave Lock Screen.app", false},
        {"/ApplicationsOld/Lyrewave Lock Screen.app", false},
        {"/Applications/../tmp/Lyrewave Lock Screen.app", false},
        {"/Applications", false},
        {"/Applications/", false},
    };
    for (const auto& [bundle, expected] : cases)
        EXPECT_EQ(AppLocations::isInApplications(bundle, home), expected) << bundle;
}

// The item's own extension doesn't count, only those of the folders above it. A dot alone doesn't
// make a package either, as "v1.2" shows.
TEST(AppLocations, TellsAPackageByAnyFolderAboveTheItem) {
    EXPECT_FALSE(AppLocations::isInsidePackage("/Applications/Tool.app"));
    EXPECT_TRUE(AppLocations::isInsidePackage("/Applications/Tool.app/Contents/Library/Inner.app"));
    EXPECT_TRUE(AppLocations::isInsidePackage("/Volumes/Disk.dmg/Inner.app"));
    EXPECT_FALSE(AppLocations::isInsidePackage("/opt/v1.2/Inner.app"));
}

TEST(AppLocations, FindsNoUsableCopyInATrashADeveloperFolderOrAPackage) {
    const Path home = "/home/me";
    // "Developer" is excluded as a whole component, so "DeveloperTools" remains usable.
    const std::pair<Path, bool> cases[] = {
        {"/opt/Lyrewave.app", true},
        {"/home/me/.Trash/Lyrewave.app", false},
        {"/Volumes/Disk/.Trashes/501/Lyrewave.app", false},
        {"/home/me/Library/Developer/Build/Lyrewave.app", false},
        {"/home/me/Library/DeveloperTools/Lyrewave.app", true},
        {"/opt/Outer.bundle/Lyrewave.app", false},
    };
    for (const auto& [bundle, expected] : cases)
        EXPECT_EQ(AppLocations::isUsable(bundle, home), expected) << bundle;
}

TEST(LyrewaveCheck, ComparesVersionsByTheirNumericComponents) {
    using Verdict = LyrewaveCheck;
    // The minimum is 4.2. Components compare as numbers, so 4.10 is newer, and missing ones count
    // as zero, so 4.2.0 is equal. "4..2" reads as 4.0.2 and "r4.2" as 0.2, both too old. The
    // verdict carries the text as it was given.
    const std::pair<std::optional<std::string>, Verdict> cases[] = {
        {std::nullopt, LyrewaveChecks::Missing{}},
        {"4.2", LyrewaveChecks::Ready{}},
        {"4.2.0", LyrewaveChecks::Ready{}},
        {"4.10", LyrewaveChecks::Ready{}},
        {"5", LyrewaveChecks::Ready{}},
        {"4.1.9", LyrewaveChecks::TooOld{"4.1.9"}},
        {"4", LyrewaveChecks::TooOld{"4"}},
        {"4..2", LyrewaveChecks::TooOld{"4..2"}},
        {"r4.2", LyrewaveChecks::TooOld{"r4.2"}},
        {"", LyrewaveChecks::TooOld{""}},
    };
    for (const auto& [version, verdict] : cases)
        EXPECT_EQ(LyrewaveCheck::evaluate(version), verdict) << version.value_or("none");

    // Each component gives its leading digits: "2b3" is 2. An empty one, one too large for 64 bits
    // and one that starts with a letter each give 0 and keep their place.
    EXPECT_EQ(LyrewaveCheck::versionComponents("4.2b3..99999999999999999999.x7"),
              (std::vector<std::int64_t>{4, 2, 0, 0, 0}));
}

TEST(LyrewaveCheck, PicksTheFirstOfTheNewestVersions) {
    using Versions = std::vector<std::string>;
    // Among equal versions the first in the list wins, with its own spelling: "4.2" before "4.2.0"
    // and the other way round.
    const std::pair<Versions, std::optional<std::string>> cases[] = {
        {{}, std::nullopt},          {{"4.2", "4.10"}, "4.10"},    {{"4.2", "4.2.0"}, "4.2"},
        {{"4.2.0", "4.2"}, "4.2.0"}, {{"5", "4.9.9", "5.0"}, "5"},
    };
    for (const auto& [versions, newest] : cases)
        EXPECT_EQ(LyrewaveCheck::newestVersion(versions), newest) << testing::PrintToString(versions);
}

} // namespace
} // namespace lyrewave::test
