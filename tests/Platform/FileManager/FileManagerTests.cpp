/*
 * Checks copying, moving, removing and trashing of whole folder trees on the real file system.
 * Most tests build the same small bundle with makeBundle in the scratch folder, act on it through
 * FileManager or Trash, and then compare modes, links and contents. Failures are expected as
 * FileError, with the system's own reason at the end of the message.
 */
#include "Platform/FileManager/FileManager.h"
#include "Platform/FileManager/Trash.h"
#include "Platform/Files/Folders.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;
using testing::ThrowsMessage;

/// A small bundle: an executable, a private file, a read-only folder and two links.
Path makeBundle(const Path& at) {
    writeFile(at / "Contents/bin/program", "#!/bin/sh\n");
    fs::permissions(at / "Contents/bin/program", fs::perms(0755));
    writeFile(at / "Contents/Resources/secret", "s");
    fs::permissions(at / "Contents/Resources/secret", fs::perms(0600));
    // Written before its folder becomes read-only, since a folder of mode 0555 lets an ordinary
    // user add nothing.
    writeFile(at / "Contents/Locked/inside", "i");
    fs::permissions(at / "Contents/Locked", fs::perms(0555));
    fs::create_symlink("bin/program", at / "Contents/current");
    fs::create_symlink("/nowhere at all", at / "Contents/dangling");
    return at;
}

mode_t modeOf(const Path& path) {
    // Uses lstat, so a link would be judged itself and not its target. The mask drops the file
    // type and keeps the permission, set-id and sticky bits.
    struct stat status{};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(FileManager, CopiesAnItemWithItsModesAndLinks) {
    ::umask(077);
    // Under the strict mask a copy that relied on the modes given at creation would turn 0755 into
    // 0700, so the modes have to be set explicitly.
    const Path source = makeBundle(scratchFolder() / "some where/A.app");
    const Path copy = scratchFolder() / "copy of A.app";
    FileManager::copyItem(source, copy);
    ::umask(022);
    for (const char* item : {"Contents/bin/program", "Contents/Resources/secret", "Contents/Locked",
                             "Contents/Locked/inside", "Contents"})
        EXPECT_EQ(modeOf(copy / item), modeOf(source / item)) << item;
    // The link texts are compared as they stand: a relative link stays relative, and one that
    // leads nowhere is copied without being followed.
    EXPECT_EQ(fs::read_symlink(copy / "Contents/current"), "bin/program");
    EXPECT_EQ(fs::read_symlink(copy / "Contents/dangling"), "/nowhere at all");
    EXPECT_EQ(readFile(copy / "Contents/Locked/inside"), "i");
}

TEST(FileManager, NeverReplacesWhatStandsInTheWay) {
    const Path item = makeBundle(scratchFolder() / "A.app");
    const Path other = scratchFolder() / "B.app";
    writeFile(other / "mine", "keep");
    EXPECT_THAT([&] { FileManager::copyItem(item, other); },
                ThrowsMessage<FileError>("Couldn't copy to “" + other.string() + "”: File exists"));
    // The message names the destination, which is what stands in the way, not the item being
    // moved.
    EXPECT_THAT([&] { FileManager::moveItem(item, other); },
                ThrowsMessage<FileError>("Couldn't move “" + other.string() + "”: File exists"));
    EXPECT_EQ(readFile(other / "mine"), "keep");
    EXPECT_EQ(fs::directory_iterator(other) == fs::directory_iterator(), false);

    // Succeeds because the refused copy and move left the source whole.
    FileManager::moveItem(item, scratchFolder() / "C.app");
    EXPECT_TRUE(fs::exists(scratchFolder() / "C.app/Contents/bin/program"));
    FileManager::removeItem(scratchFolder() / "C.app");
    EXPECT_THAT([&] { FileManager::removeItem(scratchFolder() / "C.app"); },
                ThrowsMessage<FileError>(testing::EndsWith("No such file or directory")));
}

// Linux allows no user attributes on symbolic links, so the bundle's two links, one of them
// dangling, must not make the removal fail.
TEST(FileManager, RemovesAnAttributeFromEverythingInsideAndCountsLinksAsHavingNone) {
    const Path bundle = makeBundle(scratchFolder() / "A.app");
    // Changing a user attribute takes write permission on the item itself, which the folder's 0555
    // would deny to an ordinary user.
    fs::permissions(bundle / "Contents/Locked", fs::perms(0755));
    const char* name = "user.com.apple.quarantine";
    const std::vector<Path> marked = {bundle, bundle / "Contents/bin/program",
                                      bundle / "Contents/Locked/inside"};
    // Some file systems refuse user attributes. The marks are then not checked, but the calls
    // below must still succeed.
    bool hasAttributes = true;
    for (const Path& item : marked)
        hasAttributes = hasAttributes && ::setxattr(item.c_str(), name, "0081;x", 6, 0) == 0;

    FileManager::removeAttribute(bundle, name);
    if (hasAttributes)
        for (const Path& item : marked)
            EXPECT_EQ(::getxattr(item.c_str(), name, nullptr, 0), -1) << item;
    // A second time nothing carries it, which is no failure either.
    FileManager::removeAttribute(bundle, name);
    // An item without the attribute is fine, but a missing top item is an error.
    EXPECT_THAT([&] { FileManager::removeAttribute(scratchFolder() / "none", name); },
                ThrowsMessage<FileError>(testing::EndsWith("No such file or directory")));
}

TEST(Trash, MovesItemsIntoTheUsersTrashWithWhereTheyCameFrom) {
    const Path first = makeBundle(scratchFolder() / "old copy/Lyrewave Lock Screen.app");
    // Has the same file name as the first but another parent, so the two collide inside the trash.
    const Path second = makeBundle(scratchFolder() / "other/Lyrewave Lock Screen.app");
    const Path trash = Folders::data() / "Trash";

    EXPECT_EQ(Trash::moveToTrash(first), trash / "files/Lyrewave Lock Screen.app");
    // A name taken by an item without its info file is passed over, not replaced.
    writeFile(trash / "files/Lyrewave Lock Screen.app 2", "stray");
    // The plain name belongs to the first item and 2 to the stray file, which leaves 3.
    EXPECT_EQ(Trash::moveToTrash(second), trash / "files/Lyrewave Lock Screen.app 3");
    EXPECT_EQ(readFile(trash / "files/Lyrewave Lock Screen.app 2"), "stray");
    // An info file left for the name 2 would give the stray a false origin.
    EXPECT_FALSE(fs::exists(trash / "info/Lyrewave Lock Screen.app 2.trashinfo"));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(trash / "files/Lyrewave Lock Screen.app 3/Contents/bin/program"));

    const std::string info = readFile(trash / "info/Lyrewave Lock Screen.app 3.trashinfo");
    // The path is the original place, with spaces written as %20. The date is matched by its first
    // two digits alone, as the rest depends on the clock.
    EXPECT_THAT(info, testing::StartsWith("[Trash Info]\nPath=" + scratchFolder().string() +
                                          "/other/Lyrewave%20Lock%20Screen.app\nDeletionDate=20"));
    EXPECT_THAT([&] { Trash::moveToTrash(first); },
                ThrowsMessage<FileError>(testing::EndsWith("No such file or directory")));
}

} // namespace
} // namespace lyrewave::test
