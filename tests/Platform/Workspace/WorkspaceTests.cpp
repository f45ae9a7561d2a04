/*
 * Checks how URLs, applications and sounds are handed to other programs. Small shell scripts stand
 * in for the real programs and write their arguments to the scratch folder, where the tests read
 * them back. Desktop entries, PATH and the XDG variables are set up for each test, so that the
 * lookup finds these scripts. The programs run on their own, so results are waited for.
 */
#include "Platform/Files/Folders.h"
#include "Platform/Workspace/Workspace.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

/// A program of the test's own, in a folder whose name holds a space, that records its arguments.
Path recorder(std::string_view name) {
    const Path program = scratchFolder() / "fake programs" / name;
    // The script puts each argument on its own line, so split or joined arguments show. It writes
    // to a .tmp file and then renames it within the same folder, so whoever waits for the final
    // name never reads half a record. The file is found only if TMPDIR is the scratch folder.
    writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$TMPDIR/" + std::string(name) +
                           ".tmp\"\n"
                           "mv \"$TMPDIR/" +
                           std::string(name) + ".tmp\" \"$TMPDIR/" + std::string(name) + "\"\n");
    fs::permissions(program, fs::perms(0755));
    return program;
}

// Gives nullopt when the file never appears, which fails the caller's comparison instead of
// blocking it.
std::optional<std::string> recorded(std::string_view name) {
    if (!waitUntil([&] { return fs::exists(scratchFolder() / name); }))
        return std::nullopt;
    return readFile(scratchFolder() / name);
}

/// Sets an environment variable for one scope.
class Setting {
public:
    // A nullopt value removes the variable for the scope. The old value is copied first, since
    // setenv may invalidate the pointer that getenv returned.
    Setting(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    // A variable that wasn't set before is removed again, not left empty.
    ~Setting() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name has to outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Workspace, OpensAURLWithTheDefaultApplicationForItsSchemeAsItStands) {
    const Path handler = recorder("handler");
    const Path applications = Folders::data() / "applications";
    writeFile(applications / "lyrewave-handler.desktop",
              "[Desktop Entry]\nType=Application\nName=Handler\nExec=\"" + handler.string() +
                  "\" --open %u\n");
    writeFile(applications / "mimeapps.list",
              "[Default Applications]\nx-scheme-handler/lyrewave=lyrewave-handler.desktop\n");
    // Points at a folder that doesn't exist, so that desktop entries installed on the machine play
    // no part.
    const Setting noSystemData("XDG_DATA_DIRS", (scratchFolder() / "none").string());

    // The scheme is in mixed case while the default is registered in lower case, so the lookup
    // must ignore case and yet pass the URL on unchanged. The rest holds characters that a shell
    // would expand, split or run.
    const std::string url = "LyreWave://listenbrainz-auth?code=a%20b&state=$(touch${IFS}pwned);`id`'\"*";
    EXPECT_TRUE(Workspace::open(url));
    // Two lines mean two arguments: the option from the entry and the whole URL in place of %u.
    EXPECT_EQ(recorded("handler"), "--open\n" + url + "\n");
    EXPECT_FALSE(fs::exists(scratchFolder() / "pwned"));
}

TEST(Workspace, LeavesASchemeWithoutADefaultToTheDesktopsOpener) {
    // Only associated, not made the default, which GNOME's opener takes as the default.
    const Path handler = recorder("lyrewave-test-handler");
    // The program is named without its folder, so it is found only through the PATH set below.
    writeFile(Folders::data() / "applications/lyrewave-handler.desktop",
              "[Desktop Entry]\nType=Application\nName=Handler\nExec=lyrewave-test-handler %u\n"
              "MimeType=x-scheme-handler/lyrewave;\n");
    writeFile(Folders::configuration() / "mimeapps.list",
              "[Added Associations]\nx-scheme-handler/lyrewave=lyrewave-handler.desktop;\n");
    const Setting noSystemData("XDG_DATA_DIRS", (scratchFolder() / "none").string());
    // Put in front of the old PATH rather than in its place, as the desktop's own opener has to be
    // found too.
    const Setting path("PATH", handler.parent_path().string() + ":" + std::getenv("PATH"));
    const Setting desktop("XDG_CURRENT_DESKTOP", "GNOME");

    const std::string url = "lyrewave://listenbrainz-auth?state=$(touch${IFS}pwned)";
    EXPECT_TRUE(Workspace::open(url));
    EXPECT_EQ(recorded("lyrewave-test-handler"), url + "\n");
    EXPECT_FALSE(fs::exists(scratchFolder() / "pwned"));
}

TEST(Workspace, SaysFalseForTextThatIsNoURLAndWithoutALauncher) {
    using namespace std::string_view_literals;
    for (const std::string_view text : {""sv, "--help"sv, "-e"sv, "no scheme"sv, "1http://x"sv,
                                        std::string_view("lyrewave://a\0b", 14), "lyrewave://a\nb"sv})
        EXPECT_FALSE(Workspace::open(text)) << text;
    // One line in the log for each of the seven texts.
    EXPECT_EQ(logCount("refused to open text that is no URL"), 7U);

    // With no program to be found, even a proper URL gives false, and the log names a different
    // reason.
    const Setting noPrograms("PATH", (scratchFolder() / "empty").string());
    EXPECT_FALSE(Workspace::open("https://example.org/"));
    EXPECT_TRUE(logged("the desktop has no handler for URLs"));
}

TEST(Workspace, OpensAnApplicationFromItsDesktopEntryWithoutAShell) {
    const Path player = recorder("player");
    const Setting path("PATH", player.parent_path().string() + ":" + std::getenv("PATH"));
    // The quoted words stay one argument, $HOME;x goes through as it is written, and %U disappears
    // because there are no URLs to put in its place.
    const auto entry =
        DesktopEntry::parse("[Desktop Entry]\nType=Application\nExec=player --raise \"two words\" "
                            "$HOME;x %U\n");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(Workspace::openApplication(*entry));
    EXPECT_EQ(recorded("player"), "--raise\ntwo words\n$HOME;x\n");

    // The path given to parse serves to name the entry in the log.
    const auto missing =
        DesktopEntry::parse("[Desktop Entry]\nType=Application\nExec=no-such-player\n", "/x/a.desktop");
    EXPECT_FALSE(Workspace::openApplication(*missing));
    EXPECT_TRUE(logged("couldn't open the application /x/a.desktop: its program is missing"));
}

TEST(Workspace, PlaysTheSoundThemesSoundForASystemSoundAndIsSilentWithoutOne) {
    // A player of the test's own, first on the path, that records what it was given.
    const Path bin = scratchFolder() / "bin";
    // It appends, so a second call would add a second line instead of hiding the first.
    writeFile(bin / "pw-play", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$TMPDIR/played\"\n");
    fs::permissions(bin / "pw-play", fs::perms(0755));
    const Setting path("PATH", bin.string() + ":" + std::getenv("PATH"));
    const Setting noThemes("XDG_DATA_DIRS", (scratchFolder() / "no themes").string());

    // No sound file exists yet, so this call must play nothing. The single line expected at the
    // end proves it.
    Workspace::playSound("Glass");
    // "Glass" is looked up under the freedesktop sound theme's name "complete".
    const Path sound = Folders::data() / "sounds/freedesktop/stereo/complete.oga";
    writeFile(sound, "OggS");
    Workspace::playSound("Glass");
    EXPECT_TRUE(waitUntil([] { return fs::exists(scratchFolder() / "played"); }));
    EXPECT_EQ(readFile(scratchFolder() / "played"), sound.string() + "\n");
}

} // namespace
} // namespace lyrewave::test
