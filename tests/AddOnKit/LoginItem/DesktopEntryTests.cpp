/*
 * Checks desktop entries as plain text, with no files or launcher involved. parse() turns a file
 * into unescaped keys and execArguments() splits an Exec value, while execLine() and escape() go
 * the opposite way. The last test chains all four, so a change to one side must be matched on the
 * other.
 */
#include "AddOnKit/LoginItem/DesktopEntry.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using Arguments = std::vector<std::string>;

TEST(DesktopEntry, ReadsOnlyTheMainGroupsPlainKeys) {
    // Name is trimmed and its \s read as a space. Of the two Exec lines the first one stays, and
    // the last line counts without a newline.
    const auto keys = DesktopEntry::parse("# comment\n"
                                          "[Other]\nExec=wrong\n"
                                          "[Desktop Entry]\n"
                                          "Name = Two\\sWords \n"
                                          "Name[pl]=Inna\n"
                                          "Exec=a\\\\b\\n\n"
                                          "Exec=second\n"
                                          "no equals sign\r\n"
                                          "Terminal=false\r\n"
                                          "Hidden=true");
    EXPECT_EQ(keys,
              (std::map<std::string, std::string>{
                  {"Name", "Two Words"}, {"Exec", "a\\b\n"}, {"Terminal", "false"}, {"Hidden", "true"}}));
}

TEST(DesktopEntry, SplitsExecValuesAsALauncherDoes) {
    // Field codes such as %U and %i vanish, while %% leaves one percent sign. Quoted and bare text
    // that touch form one argument, and an empty pair of quotes is an argument too.
    const std::pair<std::string_view, std::optional<Arguments>> cases[] = {
        {"prog --flag", Arguments{"prog", "--flag"}},
        {R"("/a b/prog" "x \"y\" \$z \`w\` \\v")", Arguments{"/a b/prog", R"(x "y" $z `w` \v)"}},
        {"prog %U --sep 100%% %i", Arguments{"prog", "--sep", "100%"}},
        {R"("a"b "" c)", Arguments{"ab", "", "c"}},
        {R"(prog "unclosed)", std::nullopt},
    };
    for (const auto& [exec, arguments] : cases)
        EXPECT_EQ(DesktopEntry::execArguments(exec), arguments) << exec;
}

TEST(DesktopEntry, QuotesEveryCharacterThatWouldMeanSomething) {
    const Arguments nasty = {"/home/a b/Lyrewave Lock Screen.app/Contents/bin/run", R"(q"uo$te`s\and%f)",
                             "line\nbreak\ttab", "'single' ~ | & ; * ? # ( ) < >", "zażółć 🎵"};
    const std::string exec = DesktopEntry::execLine(nasty);
    // There are two layers: execLine() guards the arguments from the splitter, then escape()
    // guards that line from the file's syntax. A raw newline would end the Exec value early.
    const auto file = "[Desktop Entry]\nExec=" + DesktopEntry::escape(exec) + "\n";
    EXPECT_FALSE(DesktopEntry::escape(exec).contains('\n'));
    EXPECT_EQ(DesktopEntry::execArguments(DesktopEntry::parse(file).at("Exec")), nasty);
}

} // namespace
} // namespace lyrewave::test
