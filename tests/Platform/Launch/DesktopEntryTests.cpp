/*
 * Checks how DesktopEntry turns the text of a desktop file into a command, where it places a URL
 * in that command, and which file a bare name leads to. The parsing tests hand text straight to
 * the parser, while the lookup test writes files into a system folder and the user's own data
 * folder and then searches both. Tables pair an Exec value with the exact arguments expected, and
 * a failure prints the Exec value concerned.
 */
#include "Platform/Files/Folders.h"
#include "Platform/Launch/DesktopEntry.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using Command = std::vector<std::string>;

// Gives nullopt when the entry as a whole is refused, so that a table row can expect a refusal as
// well as a command.
std::optional<Command> commandOf(std::string_view exec) {
    const auto entry =
        DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=Player\nExec=" + std::string(exec));
    return entry ? std::optional(entry->command) : std::nullopt;
}

TEST(DesktopEntry, SplitsTheCommandByTheDesktopEntryQuotingAndDropsFieldCodes) {
    // A field code vanishes from within its argument, so "--name=%c" leaves "--name=", while a
    // lone %i leaves no argument at all. An explicit "" stays as an empty argument. The escape \s
    // turns into a space before the splitting, so env\sVAR=1 gives two arguments. An Exec with
    // nothing left to run, such as "%F" alone, refuses the entry.
    const std::pair<std::string_view, std::optional<Command>> cases[] = {
        {"spotify %U", Command{"spotify"}},
        {R"("/opt/My App/bin/app" --flag "a \"quoted\" \$HOME \`x\` \\ arg" %u)",
         Command{"/opt/My App/bin/app", "--flag", R"(a "quoted" $HOME `x` \ arg)"}},
        {"app --name=%c 100%% %i %k", Command{"app", "--name=", "100%"}},
        {R"(env\sVAR=1   app "" ;rm)", Command{"env", "VAR=1", "app", "", ";rm"}},
        {"%F", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [exec, expected] : cases)
        EXPECT_EQ(commandOf(exec), expected) << exec;
}

TEST(DesktopEntry, PlacesAURLWhereItsFieldCodeStandsOrAtTheEnd) {
    // The space, the ampersand and the $( would show up any splitting or shell expansion: the URL
    // must arrive as one unchanged argument.
    const std::string url = "lyrewave://auth?code=a b&state=$(id)";
    const std::pair<std::string_view, Command> cases[] = {
        {"browser --new %u", {"browser", "--new", url}},
        {"browser \"--url=%U\" %i", {"browser", "--url=" + url}},
        {"browser --private", {"browser", "--private", url}},
    };
    for (const auto& [exec, expected] : cases) {
        const auto entry =
            DesktopEntry::parse("[Desktop Entry]\nType=Application\nExec=" + std::string(exec));
        ASSERT_TRUE(entry) << exec;
        EXPECT_EQ(entry->commandOpening(url), expected) << exec;
    }
}

TEST(DesktopEntry, ReadsOnlyItsOwnGroupAndOnlyApplications) {
    // The carriage returns and the blanks around "=" must not get into the values, Name[de] must
    // not replace Name, and the Exec and Name of the later group must not override those of the
    // first.
    const auto entry =
        DesktopEntry::parse("# comment\n[Desktop Entry]\r\nType=Application\r\nName=Music Player\r\n"
                            "Name[de]=Musik\nIcon = org.example.Music\nExec=music\n"
                            "[Desktop Action New]\nExec=music --new\nName=New\n",
                            "/x/music.desktop");
    EXPECT_EQ(entry,
              (DesktopEntry{"/x/music.desktop", "Music Player", "org.example.Music", {"music"}, "music"}));
    EXPECT_EQ(DesktopEntry::parse("[Desktop Entry]\nType=Link\nExec=music\n"), std::nullopt);
    EXPECT_EQ(DesktopEntry::parse("[Desktop Entry]\nType=Application\nHidden=true\nExec=music\n"),
              std::nullopt);
    EXPECT_EQ(DesktopEntry::parse("[Other]\nType=Application\nExec=music\n"), std::nullopt);
}

TEST(DesktopEntry, IsFoundInTheUsersDataFirstWhereAHiddenOneHidesTheSystemsOwn) {
    const Path system = scratchFolder() / "system share";
    ::setenv("XDG_DATA_DIRS", ("relative:" + system.string()).c_str(), 1);
    writeFile(system / "applications/spotify.desktop",
              "[Desktop Entry]\nType=Application\nExec=spotify %U\n");
    writeFile(system / "applications/vlc.desktop", "[Desktop Entry]\nType=Application\nExec=vlc\n");
    // The user's folder repeats both names, so the system's usable vlc must stay hidden behind the
    // user's Hidden=true.
    const Path own = Folders::data() / "applications";
    writeFile(own / "spotify.desktop", "[Desktop Entry]\nType=Application\nExec=/opt/spotify/spotify\n");
    writeFile(own / "vlc.desktop", "[Desktop Entry]\nType=Application\nHidden=true\nExec=vlc\n");

    const auto spotify = DesktopEntry::find("spotify");
    ASSERT_TRUE(spotify);
    EXPECT_EQ(spotify->command, Command{"/opt/spotify/spotify"});
    EXPECT_EQ(spotify->file, own / "spotify.desktop");
    // The last, as a list of defaults may give it, would name "spotify.desktop" once cut at its NUL.
    const std::string_view missings[] = {"vlc",     "mpv",
                                         "",        "../applications/spotify",
                                         ".hidden", std::string_view("spotify.desktop\0.other", 22)};
    // "../applications/spotify" would lead back to the existing spotify.desktop if the name were
    // simply joined to the folder.
    for (const std::string_view missing : missings)
        EXPECT_EQ(DesktopEntry::find(missing), std::nullopt) << missing;
    ::unsetenv("XDG_DATA_DIRS");
}

} // namespace
} // namespace lyrewave::test
