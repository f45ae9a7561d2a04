/*
 * Checks where the add-on is installed and how an app is started through a separate open command.
 * The launch tests put a shell script in that command's place and run it, so the arguments, exit
 * status and error text come from a real process.
 */
#include "AddOnShared/AddOnInstallLocation.h"
#include "AddOnShared/DetachedLaunch.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

using Arguments = std::vector<std::string>;

TEST(AddOnInstallLocation, LiesInTheHomeFoldersApplicationSupport) {
    // The space shows that the paths are plain text, with nothing quoted or escaped.
    const Path home = "/home/some one";
    EXPECT_EQ(AddOnInstallLocation::supportDirectory(home),
              "/home/some one/Library/Application Support/pl.brindlemoss.Lyrewave.LockScreenAddOn");
    EXPECT_EQ(AddOnInstallLocation::appURL(home),
              "/home/some one/Library/Application Support/pl.brindlemoss.Lyrewave.LockScreenAddOn/"
              "Lyrewave Lock Screen.app");
}

TEST(DetachedLaunch, AddsTheProgramsArgumentsOnlyWhenThereAreAny) {
    EXPECT_EQ(DetachedLaunch::arguments("/a b/X.app", {}), (Arguments{"-n", "-g", "/a b/X.app"}));
    // The empty argument must survive as one of its own. Without arguments, `--args` is left out
    // as well.
    EXPECT_EQ(DetachedLaunch::arguments("/a b/X.app", {"--installed", ""}),
              (Arguments{"-n", "-g", "/a b/X.app", "--args", "--installed", ""}));
}

/// An open command of the test's own, which records its arguments and then does what `body` says.
void useOpenCommand(std::string_view body) {
    const Path path = scratchFolder() / "open command";
    // Writes one argument per line to a file that the tests read back from the scratch folder, so
    // `TMPDIR` must point there. `body` comes last, which makes its exit status that of the
    // script.
    writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$TMPDIR/arguments\"\n" + std::string(body) + "\n");
    // Without the execute permission the script could not be started at all.
    fs::permissions(path, fs::perms(0755));
    DetachedLaunch::setOpenExecutable(path);
}

TEST(DetachedLaunch, PassesTheArgumentsToTheOpenCommandAndSucceedsWithIt) {
    // Text on the error stream is no failure as long as the status is 0.
    useOpenCommand("echo 'warning only' >&2");
    DetachedLaunch::launch("/a b/X.app", {"--installed"});
    EXPECT_EQ(readFile(scratchFolder() / "arguments"), "-n\n-g\n/a b/X.app\n--args\n--installed\n");
}

TEST(DetachedLaunch, FailsWithTheOpenCommandsTrimmedErrorOrElseItsStatus) {
    struct Case {
        std::string_view body;
        std::int32_t status;
        std::string output;
        std::string description;
    };
    // A lone newline trims to nothing, so the description falls back to the status. Spaces, tabs
    // and newlines go from both ends. The byte 377 (octal) is not valid UTF-8 and becomes U+FFFD.
    // A command killed by signal 9 counts as status 128 + 9 = 137.
    const Case cases[] = {
        {"echo >&2; exit 1", 1, "", "open exited with status 1"},
        {R"(printf ' \t could not start it \n\n' >&2; exit 2)", 2, "could not start it",
         "could not start it"},
        {R"(printf 'bad \377 byte\n' >&2; exit 1)", 1, "bad \uFFFD byte", "bad \uFFFD byte"},
        {"kill -KILL $$", 137, "", "open exited with status 137"},
    };
    for (const Case& example : cases) {
        useOpenCommand(example.body);
        try {
            DetachedLaunch::launch("/X.app", {});
            ADD_FAILURE() << example.body;
        } catch (const DetachedLaunch::Failure& failure) {
            EXPECT_EQ(failure.status, example.status) << example.body;
            EXPECT_EQ(failure.output, example.output) << example.body;
            EXPECT_EQ(failure.what(), example.description) << example.body;
        }
    }
}

TEST(DetachedLaunch, PassesOnTheErrorOfAnOpenCommandThatCannotBeStarted) {
    DetachedLaunch::setOpenExecutable(scratchFolder() / "nowhere");
    // A command that never starts has no status or output to report, so the error is a `FileError`
    // and not a `Failure`.
    EXPECT_THAT([] { DetachedLaunch::launch("/X.app", {}); },
                testing::ThrowsMessage<FileError>(testing::HasSubstr("No such file or directory")));
}

TEST(DetachedLaunch, UsesTheOpenCommandBesideTheProgramUnlessToldOtherwise) {
    EXPECT_EQ(DetachedLaunch::openExecutable(), built("bin/lyrewave-open"));
}

} // namespace
} // namespace lyrewave::test
