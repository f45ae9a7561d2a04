#include "AddOnKit/LoginItem/LoginItemClient.h"
#include "Platform/Files/Folders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <regex>

#include <sys/stat.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

/// A program at a path that a shell or a careless launcher would misread, which notes how it was started.
/// (A percent sign is left out: the desktop's launcher takes it for a field code in a program's path.)
Path awkwardProgram() {
    const Path program = Folders::home() / "Library/Application Support/Lyre \"wave\" $HOME `x` \\ 'y'" /
                         "Lyrewave Lock Screen.app/Contents/bin/run it";
    writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" > \"$0.ran\"\n");
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

Path entry() {
    return Folders::configuration() / "autostart/test.lockscreen.desktop";
}

TEST(AutostartEntry, StartsTheProgramFromItsPathAsItStands) {
    const Path program = awkwardProgram();
    const auto client = LoginItemClient::autostart("test.lockscreen", "Lock Screen", program);
    EXPECT_EQ(client.status(), LoginItemStatus::notRegistered);
    client.register_();
    EXPECT_EQ(client.status(), LoginItemStatus::enabled);
    struct stat attributes{};
    ASSERT_EQ(::stat(entry().c_str(), &attributes), 0);
    EXPECT_EQ(attributes.st_mode & 0777, 0644);

    // The desktop's own launcher, which knows nothing of how the entry was written.
    ChildProcess launcher({"gio", "launch", entry().string()});
    EXPECT_EQ(launcher.wait(), 0) << launcher.errors();
    const Path note = program.string() + ".ran";
    ASSERT_TRUE(waitUntil([&] { return fs::exists(note); }));
    ASSERT_TRUE(waitUntil([&] { return readFile(note).ends_with('\n'); }));
    EXPECT_EQ(readFile(note), program.string() + "\n0\n");
}

TEST(AutostartEntry, TellsItsStateFromTheEntryTheDesktopReads) {
    const Path program = awkwardProgram();
    const auto client = LoginItemClient::autostart("test.lockscreen", "Lock Screen", program);
    client.register_();
    const std::string ours = readFile(entry());

    const std::pair<std::string, LoginItemStatus> cases[] = {
        {ours, LoginItemStatus::enabled},
        // Switched off by the user, in either of the desktops' ways.
        {ours + "Hidden=true\n", LoginItemStatus::requiresApproval},
        {std::regex_replace(ours, std::regex("enabled=true"), "enabled=false"),
         LoginItemStatus::requiresApproval},
        {"[Desktop Entry]\nExec=/bin/true --flag\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nExec=\"/gone/Lyrewave Lock Screen.app/Contents/bin/run\"\n",
         LoginItemStatus::notFound},
        {"[Desktop Entry]\nExec=\"unclosed\n", LoginItemStatus::notFound},
        {"\x01\xff garbage", LoginItemStatus::notFound},
    };
    for (const auto& [content, status] : cases) {
        writeFile(entry(), content);
        EXPECT_EQ(client.status(), status) << content;
    }

    // Registering replaces whatever was there; unregistering removes it in any state.
    client.register_();
    EXPECT_EQ(client.status(), LoginItemStatus::enabled);
    writeFile(entry(), ours + "Hidden=true\n");
    client.unregister();
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_EQ(client.status(), LoginItemStatus::notRegistered);
    EXPECT_NO_THROW(client.unregister());
}

TEST(AutostartEntry, ReportsAnEntryThatCannotBeWritten) {
    const auto client = LoginItemClient::autostart("test.lockscreen", "Lock Screen", awkwardProgram());
    writeFile(Folders::configuration() / "autostart", "a file where the folder should be");
    EXPECT_THROW(client.register_(), FileError);
    EXPECT_EQ(client.status(), LoginItemStatus::notRegistered);

    // A program that could not find its own executable writes no entry in place of a working one.
    fs::remove(Folders::configuration() / "autostart");
    client.register_();
    const std::string working = readFile(entry());
    EXPECT_THROW(LoginItemClient::autostart("test.lockscreen", "Lock Screen", {}).register_(), FileError);
    EXPECT_EQ(readFile(entry()), working);
}

} // namespace
} // namespace lyrewave::test
