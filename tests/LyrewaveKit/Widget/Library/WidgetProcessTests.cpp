// The widget library driven from a shell, as a person would, with other processes watching the bus and the
// widgets folder.

#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "SignedBundles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;
namespace Names = LyrewaveDarwinNotification;

/// Runs the tool to its end: its output, or its error line.
std::string widgets(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), built("bin/lyrewave-widgets").string());
    ChildProcess tool(std::move(arguments));
    const int status = tool.wait();
    return status == 0 ? tool.output() : tool.errors();
}

/// A bundle whose every file names its version, so that a reader can tell versions apart.
Path versionedBundle(const Path& folder, const AuthorKey& author, const std::string& version, int files) {
    std::map<std::string, std::string> content = {{"index.html", version}};
    for (int index = 0; index < files; ++index)
        content["assets/part" + std::to_string(index) + ".js"] = version + std::string(2000, 'x');
    writeBundle(
        folder,
        manifestText("clock", "Clock", version, ",\"authorPublicKey\":\"" + author.publicKey() + "\""),
        content);
    sign(folder, author);
    return folder;
}

/// Reads every file of the installed widget through one handle on its folder, as the widget helper would
/// load a page: the version that each file names, "missing" for a file that is not there, or "absent" when
/// the folder is not.
std::set<std::string> versionsSeen(const Path& folder, int files) {
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return {"absent"};
    std::set<std::string> seen;
    const auto read = [&](const std::string& name) {
        const int file = ::openat(directory, name.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return seen.insert("missing"), void();
        char buffer[8] = {};
        const ssize_t count = ::read(file, buffer, 5);
        ::close(file);
        seen.insert(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0))));
    };
    read("index.html");
    for (int index = 0; index < files; ++index)
        read("assets/part" + std::to_string(index) + ".js");
    ::close(directory);
    return seen;
}

TEST(WidgetsTool, InstallsASignedBundleWhileAnotherProcessHearsEachStepInOrder) {
    const AuthorKey author;
    const std::vector<std::string> names = {std::string(Names::widgetEnabledChanged),
                                            std::string(Names::activeWidgetsChanged),
                                            Names::widgetUpdated("clock"),
                                            Names::widgetSettingsChanged("clock"),
                                            std::string(Names::widgetWindowLevelChanged),
                                            std::string(Names::widgetVisibilityChanged),
                                            std::string(Names::widgetMotionArtworkChanged),
                                            std::string(Names::widgetCardShadowChanged),
                                            std::string(Names::widgetReducedCornersChanged),
                                            Names::widgetReset("clock")};
    std::vector<std::string> command = {built("bin/lyrewave-widgets").string(), "watch"};
    command.insert(command.end(), names.begin(), names.end());
    ChildProcess watcher(command);
    ASSERT_EQ(watcher.firstLine(), "watching");

    const Path first = versionedBundle(scratchFolder() / "v1", author, "1.0.0", 2);
    const Path second = versionedBundle(scratchFolder() / "v2", author, "2.0.0", 2);
    EXPECT_EQ(widgets({"install", first.string()}), "installed\n");
    EXPECT_EQ(widgets({"list"}), "clock\t1.0.0\tClock\tactive\n");
    EXPECT_EQ(widgets({"install", second.string()}), "installed\n");
    EXPECT_EQ(widgets({"set", "clock", "seconds", "true"}), "set\n");
    EXPECT_EQ(widgets({"reset", "clock"}), "reset\n");
    EXPECT_EQ(widgets({"remove", "clock"}), "removed\n");
    EXPECT_EQ(widgets({"list"}), "");
    EXPECT_EQ(widgets({"remove", "clock"}), "error: Widget not installed: clock\n");

    std::string expected;
    for (const std::size_t index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1})
        expected += names[index] + '\n';
    EXPECT_TRUE(watcher.waitForOutput(expected)) << watcher.output();
    EXPECT_EQ(watcher.output(), "watching\n" + expected);
}

TEST(WidgetsTool, RefusesATamperedBundleAndLeavesTheInstalledOneAlone) {
    const AuthorKey author;
    const Path good = versionedBundle(scratchFolder() / "good", author, "1.0.0", 1);
    const Path bad = versionedBundle(scratchFolder() / "bad", author, "2.0.0", 1);
    writeFile(bad / "assets/part0.js", "2.0.0 changed");
    EXPECT_EQ(widgets({"install", good.string()}), "installed\n");
    EXPECT_EQ(widgets({"install", bad.string()}),
              "error: The widget signature could not be verified: a file was changed after signing: "
              "assets/part0.js\n");
    EXPECT_EQ(widgets({"list"}), "clock\t1.0.0\tClock\tactive\n");
}

TEST(WidgetsTool, AReaderDuringUpgradesNeverSeesTwoVersionsAtOnce) {
    const AuthorKey author;
    constexpr int files = 60;
    const std::string names[] = {"1.0.0", "2.0.0"};
    const Path versions[] = {versionedBundle(scratchFolder() / "v1", author, names[0], files),
                             versionedBundle(scratchFolder() / "v2", author, names[1], files)};
    ASSERT_EQ(widgets({"install", versions[0].string()}), "installed\n");
    const Path installed = WidgetPackageHandler::shared().widgetsDirectory() / "clock";

    // The name always holds a folder. A reader that opened the old one just before a swap sees its files go
    // as it is removed, but never a file of the other version among them.
    std::atomic<bool> upgrading = true;
    std::atomic<int> reads = 0;
    std::set<std::set<std::string>> mixtures;
    std::thread reader([&] {
        while (upgrading) {
            auto seen = versionsSeen(installed, files);
            ++reads;
            seen.erase("missing");
            if (seen.size() > 1 || seen.contains("absent"))
                mixtures.insert(seen);
        }
    });
    for (int round = 1; round <= 12; ++round) {
        EXPECT_EQ(widgets({"install", versions[round % 2].string()}), "installed\n");
        EXPECT_EQ(versionsSeen(installed, files), std::set<std::string>{names[round % 2]});
    }
    upgrading = false;
    reader.join();
    EXPECT_GT(reads, 12);
    EXPECT_TRUE(mixtures.empty());
}

TEST(WidgetsTool, AnInstallKilledMidwayLeavesTheOldWidgetWhole) {
    const AuthorKey author;
    constexpr int files = 3000;
    const Path old = versionedBundle(scratchFolder() / "old", author, "1.0.0", 3);
    const Path big = versionedBundle(scratchFolder() / "big", author, "2.0.0", files);
    ASSERT_EQ(widgets({"install", old.string()}), "installed\n");
    const Path widgetsFolder = WidgetPackageHandler::shared().widgetsDirectory();
    const Path container = widgetsFolder.parent_path();
    const auto staging = [&]() -> std::optional<Path> {
        for (const auto& item : fs::directory_iterator(container))
            if (item.path().filename().string().starts_with(".WidgetsStaging-"))
                return item.path();
        return std::nullopt;
    };

    ChildProcess tool({built("bin/lyrewave-widgets").string(), "install", big.string()});
    // Killed once the copy has begun, well before its 3000 files are done.
    ASSERT_TRUE(waitUntil([&] {
        const auto folder = staging();
        std::error_code error;
        return folder && fs::exists(*folder / "clock", error);
    }));
    tool.signal(SIGKILL);
    EXPECT_EQ(tool.wait(), 128 + SIGKILL);

    EXPECT_EQ(versionsSeen(widgetsFolder / "clock", 3), std::set<std::string>{"1.0.0"});
    EXPECT_EQ(widgets({"list"}), "clock\t1.0.0\tClock\tactive\n");
    const auto left = staging();
    ASSERT_TRUE(left);
    // The next install goes through and clears what the killed one left.
    EXPECT_EQ(widgets({"install", big.string()}), "installed\n");
    EXPECT_EQ(versionsSeen(widgetsFolder / "clock", files), std::set<std::string>{"2.0.0"});
    EXPECT_FALSE(fs::exists(*left));
    EXPECT_EQ(staging(), std::nullopt);
}

} // namespace
} // namespace lyrewave::test
