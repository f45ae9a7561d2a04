#include "LyrewaveKit/Widget/Install/WidgetInstallWorkspace.h"
#include "Platform/Files/Folders.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

TEST(WidgetInstallWorkspaceTest, IsAFreshFolderOfTheOwnerInTheUsersTemporaryFolder) {
    const mode_t mask = ::umask(0);
    const Path first = WidgetInstallWorkspace::create();
    const Path second = WidgetInstallWorkspace::create();
    ::umask(mask);
    EXPECT_NE(first, second);
    for (const Path& workspace : {first, second}) {
        EXPECT_EQ(workspace.parent_path(), Folders::temporary());
        EXPECT_TRUE(workspace.filename().string().starts_with("lyrpak-install-"));
        struct stat status{};
        ASSERT_EQ(::lstat(workspace.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0700U);
        EXPECT_EQ(status.st_uid, ::getuid());
    }

    // Removal takes the workspace and all it holds, but never what a link inside points at.
    writeFile(scratchFolder() / "canary" / "keep.txt", "keep");
    writeFile(first / "extract" / "Clock.lyrpak" / "index.html", "<p>");
    fs::create_directory_symlink(scratchFolder() / "canary", first / "extract" / "linked");
    WidgetInstallWorkspace::remove(first);
    EXPECT_FALSE(fs::exists(fs::symlink_status(first)));
    EXPECT_EQ(readFile(scratchFolder() / "canary" / "keep.txt"), "keep");
    WidgetInstallWorkspace::remove(second);
    WidgetInstallWorkspace::remove(second);
}

TEST(WidgetInstallWorkspaceTest, FailsWhenTheTemporaryFolderTakesNoFolder) {
    const Path notAFolder = scratchFolder() / "a file";
    writeFile(notAFolder, "");
    const std::optional<std::string> saved =
        std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    ::setenv("TMPDIR", notAFolder.c_str(), 1);
    EXPECT_THROW((void)WidgetInstallWorkspace::create(), FileError);
    if (saved)
        ::setenv("TMPDIR", saved->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

} // namespace
} // namespace lyrewave::test
