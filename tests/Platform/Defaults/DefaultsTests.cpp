/*
 * Exercises settings domains stored as property list files, both through handles in this process
 * and through the helper program bin/defaults-writer. Tests with several processes steer their
 * children by lines of output and input, and by the kernel's table of locks, so that the order of
 * events is known rather than timed. Besides the values read back, they check what lies in the
 * folder: the settings file, its lock file, temporary files and damaged copies.
 */
#include "Platform/Base/UUID.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Files/Folders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

const std::string suite = "group.test.suite";

// The lock file, the temporary files and the damaged copies are all found in this file's folder,
// with names built from its name.
Path suiteFile() {
    return Folders::configuration() / "lyrewave" / (suite + ".plist");
}

// The folder has to exist, as the iterator throws for a missing one.
std::vector<Path> damagedCopies() {
    std::vector<Path> found;
    for (const auto& entry : fs::directory_iterator(suiteFile().parent_path()))
        if (entry.path().filename().string().starts_with(suite + ".plist.damaged-"))
            found.push_back(entry.path());
    return found;
}

// Puts the program's path first, so callers pass only the mode and what follows it.
ChildProcess writer(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), built("bin/defaults-writer").string());
    return ChildProcess(arguments);
}

TEST(Defaults, KeepsEveryKindApart) {
    Defaults defaults = *Defaults::domain(suite);
    const Date when = Date::since1970(1'700'000'000);
    defaults.set("bool", true);
    defaults.set("integer", 3);
    // A whole number on purpose: if the file lost the kind, this would come back as an integer and
    // the read as a number would fail.
    defaults.set("double", 3.0);
    defaults.set("string", "three");
    defaults.set("data", Bytes{3});
    defaults.set("date", when);
    defaults.set("array", PropertyList::Array{"a", 1});
    defaults.set("dictionary", PropertyList::Dictionary{{"k", "v"}});

    // A second handle has no copy in memory and reads the file.
    const Defaults fresh = *Defaults::domain(suite);
    EXPECT_EQ(fresh.boolean("bool"), true);
    EXPECT_EQ(fresh.integer("integer"), 3);
    EXPECT_EQ(fresh.number("double"), 3.0);
    EXPECT_EQ(fresh.string("string"), "three");
    EXPECT_EQ(fresh.data("data"), Bytes{3});
    EXPECT_EQ(fresh.date("date"), when);
    EXPECT_EQ(fresh.array("array"), (PropertyList::Array{"a", 1}));
    EXPECT_EQ(fresh.dictionary("dictionary"), (PropertyList::Dictionary{{"k", "v"}}));

    // Nothing is converted between kinds: 3 is not true, 3.0 is not the integer 3, and a mismatch
    // reads just like a missing key.
    EXPECT_EQ(fresh.boolean("integer"), std::nullopt);
    EXPECT_EQ(fresh.integer("bool"), std::nullopt);
    EXPECT_EQ(fresh.integer("double"), std::nullopt);
    EXPECT_EQ(fresh.number("integer"), std::nullopt);
    EXPECT_EQ(fresh.string("data"), std::nullopt);
    EXPECT_EQ(fresh.date("double"), std::nullopt);
    EXPECT_EQ(fresh.array("dictionary"), std::nullopt);
    EXPECT_EQ(fresh.string("missing"), std::nullopt);
    // Settings are readable and writable by their owner alone.
    EXPECT_EQ(fs::status(suiteFile()).permissions(), fs::perms(0600));
}

TEST(Defaults, RemovesKeysAndWholeDomains) {
    Defaults defaults = *Defaults::domain(suite);
    defaults.change([](Defaults::Dictionary& content) {
        content["a"] = 1;
        content["b"] = 2;
    });
    defaults.remove("a");
    EXPECT_EQ(defaults.all(), (Defaults::Dictionary{{"b", 2}}));

    defaults.removeDomain();
    EXPECT_FALSE(fs::exists(suiteFile()));
    EXPECT_EQ(defaults.integer("b"), std::nullopt);
    // A handle that still held the old values could bring them back here, so the domain is read
    // once more after synchronizing.
    defaults.synchronize();
    EXPECT_TRUE(defaults.all().empty());

    // As part of a path these names would lead nowhere useful or out of the folder: "../up" would
    // name a file one level above it.
    for (const std::string_view name : {"", ".", "..", "a/b", "../up"})
        EXPECT_EQ(Defaults::domain(name), std::nullopt) << name;
}

// A set, because the order in which a folder lists its entries is unspecified.
std::set<std::string> namesIn(const Path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(Defaults, ADomainWithoutAFileLeavesNoLockFileAndTheLastNoFolder) {
    const Path folder = suiteFile().parent_path();
    Defaults defaults = *Defaults::domain(suite);
    // Nothing to remove, nothing to write: nothing is made.
    defaults.remove("missing");
    defaults.removeDomain();
    EXPECT_FALSE(fs::exists(folder));

    // The second domain keeps the folder in use, so removing the first may take its own lock file
    // but neither the folder nor the other's files.
    Defaults other = *Defaults::domain("other");
    other.set("kept", 1);
    defaults.set("a", 1);
    defaults.removeDomain();
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"other.plist", "other.plist.lock"}));
    EXPECT_EQ(Defaults::domain("other")->integer("kept"), 1);

    other.removeDomain();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(logged("could not"));
    // And a domain comes back afresh.
    defaults.set("b", 2);
    EXPECT_EQ(Defaults::domain(suite)->all(), (Defaults::Dictionary{{"b", 2}}));
}

/// Whether the process waits in `flock` for a lock that another holds, as the kernel's table of locks has it.
bool waitsForALock(pid_t pid) {
    std::ifstream table("/proc/locks");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string number, arrow, kind, mode, access, holder;
        // A waiting entry has an arrow after its number, as in "1: -> FLOCK ADVISORY WRITE 4242".
        // An entry for a lock that is held has none, so its fields shift by one and the kind no
        // longer matches. For a waiting entry the last field read is the process that waits. If
        // the table can't be opened, the loop doesn't run and the answer is false.
        fields >> number >> arrow >> kind >> mode >> access >> holder;
        if (arrow == "->" && kind == "FLOCK" && holder == std::to_string(pid))
            return true;
    }
    return false;
}

TEST(Defaults, AWriterThatWaitedForALockFileWhichWentTakesTheNewOne) {
    // The first holder leaves no file, so its lock file goes as it lets go, while the next waits on it.
    auto first = writer({"hold", suite, "-"});
    ASSERT_EQ(first.firstLine(), "holding");
    auto second = writer({"hold", suite, "second"});
    // The second must be seen waiting before the first lets go. Otherwise it might open its lock
    // file only after the old one is gone, and the case under test would not arise.
    ASSERT_TRUE(waitUntil([&] { return waitsForALock(second.pid()); }));
    first.sendLine("");
    ASSERT_EQ(first.wait(), 0);
    // The third starts only once the second is inside its change, so the two cannot swap places.
    ASSERT_TRUE(second.waitForOutput("holding\n"));

    // The second holds the domain now, whatever the name of its lock file leads to: a third has to wait.
    auto third = writer({"keys", suite, "third", "1"});
    // Also stops when the third has exited, which means that it got in without waiting; the check
    // of the content then tells.
    ASSERT_TRUE(waitUntil([&] { return !third.isRunning() || waitsForALock(third.pid()); }));
    second.sendLine("");
    EXPECT_EQ(second.wait(), 0);
    EXPECT_EQ(third.wait(), 0);
    // Had the third written while the second was in the middle of its change, the second would
    // have stored content without "third-0".
    EXPECT_EQ(Defaults::domain(suite)->all(), (Defaults::Dictionary{{"second", true}, {"third-0", 0}}));
}

TEST(Defaults, ReadsSeeEveryFinishedWriteOfAnotherProcess) {
    const Defaults defaults = *Defaults::domain(suite);
    // This read comes before the file exists, so the same handle must later notice that one has
    // appeared, and then each replacement of it.
    EXPECT_EQ(defaults.string("k"), std::nullopt);
    // Values of one size, written quickly, so that only the file's identity tells them apart.
    for (const std::string value : {"one", "two", "six"}) {
        auto child = writer({"keys", suite, value, "1"});
        ASSERT_EQ(child.wait(), 0);
        // The writer adds the index to the prefix, so "one" with a count of 1 sets "one-0" to 0.
        EXPECT_EQ(defaults.integer(value + "-0"), 0) << value;
    }
    // The other direction: this process writes and a child reads.
    Defaults(*Defaults::domain(suite)).set("k", "mine");
    auto reader = writer({"read", suite, "k"});
    EXPECT_EQ(reader.firstLine(), "mine");
}

TEST(Defaults, EightProcessesWritingDifferentKeysLoseNoWrite) {
    constexpr int processes = 8;
    constexpr int keysEach = 40;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int index = 0; index < processes; ++index) {
        std::vector<std::string> arguments = {built("bin/defaults-writer").string(), "keys", suite,
                                              "p" + std::to_string(index), std::to_string(keysEach)};
        children.push_back(std::make_unique<ChildProcess>(arguments));
    }
    // Waiting begins only after all eight have been started, so that their writes can overlap.
    for (const auto& child : children)
        ASSERT_EQ(child->wait(), 0);

    const Defaults::Dictionary content = Defaults::domain(suite)->all();
    // 8 processes with 40 keys each make 320 entries. A writer that stored content read before
    // another's write would drop that one's key.
    EXPECT_EQ(content.size(), std::size_t{processes * keysEach});
    // Key 7 of process 3, for example, is "p3-7" and holds 7.
    for (int index = 0; index < processes; ++index)
        for (int key = 0; key < keysEach; ++key)
            EXPECT_EQ(content.at("p" + std::to_string(index) + "-" + std::to_string(key)), PropertyList(key));
}

TEST(Defaults, AWriterKilledAtAnyMomentLeavesAReadableFile) {
    Defaults(*Defaults::domain(suite)).set("kept", "before");
    for (int round = 0; round < 12; ++round) {
        auto child = writer({"churn", suite, "busy"});
        // Killed after a different number of finished writes each round, so at varying points of one.
        ASSERT_TRUE(child.waitForOutput("\n" + std::to_string(round * 3 + 1) + "\n"));
        // This signal cannot be caught, so the writer gets no chance to tidy up or finish.
        child.signal(SIGKILL);
        child.wait();

        const Defaults fresh = *Defaults::domain(suite);
        EXPECT_EQ(fresh.string("kept"), "before") << round;
        const auto busy = fresh.array("busy");
        ASSERT_TRUE(busy) << round;
        // Every write of the child stores 2000 elements at once, so another size would mean that a
        // partial write became visible.
        EXPECT_EQ(busy->size(), 2000u);
    }
    EXPECT_TRUE(damagedCopies().empty());
    EXPECT_FALSE(logged("damaged"));

    // The next write clears what killed writers left, and only that.
    const std::string uuid = UUID::random().text();
    // The last is a temporary file of the domain "<suite>.plist.x", whose name begins with ours.
    const std::string othersTemporary[] = {".other.plist." + uuid + ".tmp",
                                           "." + suite + ".plist.x.plist." + uuid + ".tmp"};
    // Stands for a write cut short: a dot, the settings file's name, a UUID and ".tmp". Only a
    // name of exactly this form belongs to this domain.
    writeFile(suiteFile().parent_path() / ("." + suite + ".plist." + uuid + ".tmp"), "half of a write");
    for (const std::string& name : othersTemporary)
        writeFile(suiteFile().parent_path() / name, "another domain's");
    Defaults(*Defaults::domain(suite)).set("kept", "after");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(suiteFile().parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, testing::UnorderedElementsAre(suite + ".plist", suite + ".plist.lock",
                                                     othersTemporary[0], othersTemporary[1]));
}

TEST(Defaults, AWriterNeverReplacesAFileThatItCannotRead) {
    Defaults::domain(suite)->set("a", "kept");
    const std::string before = readFile(suiteFile());
    const Path folder = suiteFile().parent_path();

    // The writer may write in the folder but not read the file, as when a run with another user's rights
    // has left it behind. Such a user is needed to show this, as the superuser reads every file.
    fs::permissions(suiteFile(), fs::perms::none);
    std::vector<std::string> command{built("bin/defaults-writer").string(), "keys", suite, "b", "1"};
    if (::geteuid() == 0) {
        constexpr uid_t nobody = 65534;
        // Others need search permission on each folder from here up to the sandbox's root, or the
        // other user could not reach the file by its path.
        for (Path above = folder; above != Sandbox::root().parent_path(); above = above.parent_path())
            fs::permissions(above, fs::perms::others_exec, fs::perm_options::add);
        // Owning the folder lets that user create and rename files in it, and owning the lock file
        // lets it take the lock. The settings file keeps its owner and its empty permissions, so
        // that reading it is what fails.
        for (const Path& writable : {folder, Path(suiteFile().string() + ".lock")})
            if (fs::exists(writable))
                ASSERT_EQ(::chown(writable.c_str(), nobody, nobody), 0);
        // The command is put behind setpriv, which drops to the other user and its group and then
        // runs it.
        command.insert(command.begin(),
                       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    }
    ChildProcess child(command);
    // The writer's "keys" mode returns 0 without looking at whether its value was stored, so the
    // comparison of the file below is what decides.
    EXPECT_EQ(child.wait(), 0) << child.errors();

    // Gives the file back to this process, which needs not be the superuser, before it is read.
    fs::permissions(suiteFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(suiteFile()), before);
    // A file that cannot be read is not a damaged one and must stay in its place.
    EXPECT_THAT(damagedCopies(), testing::IsEmpty());
}

TEST(Defaults, ADamagedFileReadsAsEmptyAndIsMovedAside) {
    // One list that breaks off, one content that is no property list at all, and one well-formed
    // list whose root is an array instead of a dictionary.
    const std::string damage[] = {"<?xml version=\"1.0\"?><plist><dict><key>a</key>", "\xFF\xFE garbage",
                                  "<plist version=\"1.0\"><array><string>a</string></array></plist>"};
    for (const std::string& content : damage) {
        writeFile(suiteFile(), content);
        auto reader = writer({"read", suite, "a"});
        EXPECT_EQ(reader.firstLine(), "(none)");
        // Reading alone is enough to move the file; no write is needed.
        EXPECT_FALSE(fs::exists(suiteFile()));
        const std::vector<Path> copies = damagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readFile(copies.front()), content);
        // Removed so that the next round again finds exactly one copy.
        fs::remove(copies.front());
    }
    // One message for each of the three contents.
    EXPECT_EQ(logCount("are moved aside"), std::size(damage));

    // A writer finds the damage too, and starts afresh beside it.
    writeFile(suiteFile(), "damaged");
    Defaults defaults = *Defaults::domain(suite);
    defaults.set("a", "new");
    EXPECT_EQ(Defaults::domain(suite)->all(), (Defaults::Dictionary{{"a", "new"}}));
    ASSERT_EQ(damagedCopies().size(), 1u);
    EXPECT_EQ(readFile(damagedCopies().front()), "damaged");
}

} // namespace
} // namespace lyrewave::test
