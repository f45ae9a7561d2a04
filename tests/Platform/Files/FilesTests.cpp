#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

TEST(Files, ReplacesAFileWithTheChosenModeAndLeavesNothingBehind) {
    const Path file = scratchFolder() / "secret";
    writeFile(file, "old and longer");
    Files::writeAtomically(file, asBytes("new"), 0600);
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));

    const Path folder = scratchFolder() / "folder";
    Files::createDirectories(folder / "inner");
    EXPECT_THAT(
        [&] { Files::writeAtomically(folder, asBytes("x")); },
        testing::ThrowsMessage<FileError>("Couldn't write “" + folder.string() + "”: Is a directory"));
    EXPECT_EQ(std::distance(fs::directory_iterator(scratchFolder()), {}), 2);
}

TEST(Files, ReadsOnlyRegularFiles) {
    const Path pipe = scratchFolder() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const Path& path : {pipe, scratchFolder(), scratchFolder() / "missing", Path("/dev/zero")})
        EXPECT_EQ(Files::tryRead(path), std::nullopt) << path;
    EXPECT_THAT(readFile("/proc/self/status"), testing::HasSubstr("nonvoluntary_ctxt_switches"));
}

TEST(Files, ReportsAFileTooLargeForMemoryAsAFailedRead) {
    // The sanitizers' allocators end the program at a request this large rather than failing it.
    if (!std::string_view(LYREWAVE_SANITIZERS).empty())
        GTEST_SKIP() << "a sanitizer refuses such a request by ending the program";
    const Path file = scratchFolder() / "sparse";
    writeFile(file, "");
    // Eight tebibytes that take no room on the disk, far more than any machine can hold in memory.
    if (::truncate(file.c_str(), off_t(8) << 40) != 0)
        GTEST_SKIP() << "the file system holds no file that large";
    EXPECT_THAT([&] { (void)Files::read(file); },
                testing::ThrowsMessage<FileError>(testing::HasSubstr("Cannot allocate memory")));
    EXPECT_EQ(Files::tryRead(file), std::nullopt);
}

TEST(Folders, FallBackToTheHomeFolderAndKeepAContainerPrivate) {
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Folders::configuration(), Folders::home() / ".config");
    ASSERT_EQ(Folders::groupContainer("group.a"), Folders::home() / ".local/share/group.a");
    EXPECT_EQ(fs::status(Folders::data() / "group.a").permissions(), fs::perms::owner_all);

    writeFile(Folders::data() / "group.b", "in the way");
    EXPECT_EQ(Folders::groupContainer("group.b"), std::nullopt);
}

} // namespace
} // namespace lyrewave::test
