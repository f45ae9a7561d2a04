#include "Platform/Base/UUID.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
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

/// The names in the folder.
std::set<std::string> namesIn(const Path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(Files, SweepsOnlyTheTemporariesThatKilledWritersOfTheSameFileLeft) {
    const Path folder = scratchFolder();
    const Path file = folder / "queue.json";
    const std::string uuid = UUID::random().text();
    const std::string stale[] = {".queue.json." + uuid + ".tmp",
                                 ".queue.json." + UUID::random().text() + ".tmp"};
    const std::string others[] = {
        ".other.json." + uuid + ".tmp",
        // A temporary of "queue.json.x", whose name begins as ours does.
        ".queue.json.x." + uuid + ".tmp",
        // Not of the form a writer gives its temporaries.
        ".queue.json.not-an-identifier.tmp",
        "." + uuid + ".tmp",
        "queue.json." + uuid + ".tmp",
    };
    // Named as ours, but no file a writer made: a link, which is not followed, and a folder.
    const std::string link = ".queue.json." + UUID::random().text() + ".tmp";
    const std::string folderNamed = ".queue.json." + UUID::random().text() + ".tmp";
    const auto leave = [&] {
        for (const std::string& name : stale)
            writeFile(folder / name, "half a write");
        for (const std::string& name : others)
            writeFile(folder / name, "another's");
        writeFile(folder / "kept", "the user's");
        if (!fs::exists(fs::symlink_status(folder / link)))
            fs::create_symlink(folder / "kept", folder / link);
        fs::create_directories(folder / folderNamed);
    };
    std::set<std::string> untouched(std::begin(others), std::end(others));
    untouched.insert({"kept", link, folderNamed});

    // By the next write of that file, and by a sweep alone.
    leave();
    Files::writeAtomically(file, asBytes("new"));
    std::set<std::string> expected = untouched;
    expected.insert("queue.json");
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_EQ(readFile(file), "new");

    leave();
    Files::removeStaleTemporaries(file);
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_EQ(readFile(folder / "kept"), "the user's");
}

/// The temporary of `file` on which the process holds its `flock`, as the kernel's table of locks has it.
std::optional<Path> temporaryLockedBy(pid_t pid, const Path& file) {
    std::set<ino_t> locked;
    std::ifstream table("/proc/locks");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, holder, device;
        fields >> number >> kind >> mode >> access >> holder >> device;
        // A waiter's line has "->" for its kind.
        if (kind == "FLOCK" && holder == std::to_string(pid))
            locked.insert(std::stoull(device.substr(device.rfind(':') + 1)));
    }
    const std::string prefix = "." + file.filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        struct stat status{};
        if (entry.path().filename().string().starts_with(prefix) &&
            ::lstat(entry.path().c_str(), &status) == 0 && locked.contains(status.st_ino))
            return entry.path();
    }
    return std::nullopt;
}

char stateOf(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    return stat.at(stat.rfind(')') + 2);
}

/// Stops the writer at a moment when it holds a temporary of `file` that it has yet to rename, and gives
/// that temporary; nothing when it cannot be caught so.
std::optional<Path> stopWhileHolding(ChildProcess& writer, const Path& file) {
    std::optional<Path> held;
    const bool caught = waitUntil([&] {
        writer.signal(SIGSTOP);
        if (!waitUntil([&] { return stateOf(writer.pid()) == 'T'; }))
            return false;
        held = temporaryLockedBy(writer.pid(), file);
        if (!held)
            writer.signal(SIGCONT);
        return held.has_value();
    });
    return caught ? held : std::nullopt;
}

TEST(Files, NeverSweepsATemporaryThatALiveWriterHoldsButOneWhoseWriterDied) {
    const Path file = scratchFolder() / "large";
    const auto start = [&] {
        return ChildProcess(
            {built("bin/files-writer").string(), file.string(), std::to_string(4 << 20), "100000"});
    };
    ChildProcess writer = start();
    const std::optional<Path> held = stopWhileHolding(writer, file);
    ASSERT_TRUE(held);
    // The round whose temporary it holds: each is announced once written.
    const auto round = std::ranges::count(writer.output(), '\n');
    Files::removeStaleTemporaries(file);
    Files::writeAtomically(file, asBytes("meanwhile"));
    EXPECT_TRUE(fs::exists(*held));
    // It goes on to rename that temporary into place, or its write would fail and end it.
    writer.signal(SIGCONT);
    EXPECT_TRUE(writer.waitForOutput("wrote " + std::to_string(round) + "\n")) << writer.errors();
    // Ended first, as its next write would sweep what the killed writer leaves.
    writer.signal(SIGKILL);
    writer.wait();

    ChildProcess killed = start();
    const std::optional<Path> left = stopWhileHolding(killed, file);
    ASSERT_TRUE(left);
    killed.signal(SIGKILL);
    killed.wait();
    ASSERT_TRUE(fs::exists(*left));
    Files::removeStaleTemporaries(file);
    EXPECT_EQ(namesIn(scratchFolder()), std::set<std::string>{"large"});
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

TEST(Files, TellsWhichFoldersItMade) {
    const Path above = scratchFolder() / "above";
    Files::createDirectories(above);
    EXPECT_EQ(Files::createDirectories(above / "a" / "b"),
              (std::vector<Path>{above / "a", above / "a" / "b"}));
    EXPECT_EQ(Files::createDirectories(above / "a"), std::vector<Path>());
}

} // namespace
} // namespace lyrewave::test
