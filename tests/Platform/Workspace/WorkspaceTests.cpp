#include "Platform/Files/Folders.h"
#include "Platform/Workspace/Workspace.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

TEST(Workspace, PlaysTheSoundThemesSoundForASystemSoundAndIsSilentWithoutOne) {
    // A player of the test's own, first on the path, that records what it was given.
    const Path bin = scratchFolder() / "bin";
    writeFile(bin / "pw-play", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$TMPDIR/played\"\n");
    fs::permissions(bin / "pw-play", fs::perms(0755));
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (scratchFolder() / "no themes").c_str(), 1);

    Workspace::playSound("Glass");
    const Path sound = Folders::data() / "sounds/freedesktop/stereo/complete.oga";
    writeFile(sound, "OggS");
    Workspace::playSound("Glass");
    EXPECT_TRUE(waitUntil([] { return fs::exists(scratchFolder() / "played"); }));
    EXPECT_EQ(readFile(scratchFolder() / "played"), sound.string() + "\n");
    ::setenv("PATH", path.c_str(), 1);
}

} // namespace
} // namespace lyrewave::test
