/*
 * Redirects the process's environment to folders below one temporary root, which is made on first
 * use and removed with the `Sandbox`. The constructor sets the variables and registers a listener,
 * which after each test checks the log, clears it and empties the folders again. Child processes
 * inherit the same environment.
 */
#include "tests/support/Sandbox.h"

#include "Platform/Async/Executor.h"
#include "Platform/Files/Files.h"
#include "tests/support/TestLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

// HOME stays ahead of the folders inside it: `emptyFolders` removes and makes them in this order,
// so a later HOME would delete the ones just made.
constexpr std::pair<const char*, const char*> folders[] = {
    {"HOME", "my home"},
    {"XDG_CACHE_HOME", "my home/.cache"},
    {"XDG_CONFIG_HOME", "my home/.config"},
    {"XDG_DATA_HOME", "my home/.local/share"},
    {"XDG_RUNTIME_DIR", "run"},
    {"TMPDIR", "tmp"},
};

constexpr const char* sessionVariables[] = {
    "AT_SPI_BUS_ADDRESS", "DESKTOP_SESSION",      "DISPLAY",         "LANGUAGE",
    "QT_QPA_PLATFORM",    "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR", "WAYLAND_DISPLAY",
    "XAUTHORITY",         "XDG_CURRENT_DESKTOP",  "XDG_SESSION_ID",  "XDG_SESSION_TYPE",
};

void emptyFolders() {
    for (const auto& [variable, name] : folders) {
        const Path folder = Sandbox::root() / name;
        fs::remove_all(folder);
        Files::createDirectories(folder, 0700);
        ::setenv(variable, folder.c_str(), 1);
    }
}

// GoogleTest calls end events in reverse order of registration, so a failure added here comes
// before the default printer gives its verdict.
class FreshStart final : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& test) override {
        // Cancelled tasks unwind on their next turn.
        MainQueue::drain();
        // Read after the drain, so that what unwinding tasks log still counts against this test.
        const std::vector<std::string> lines = logLines();
        for (const std::string& line : lines)
            if (line.contains("Async: unhandled exception") || line.contains("Unimplemented: '"))
                ADD_FAILURE() << line;
        if (test.result()->Failed())
            for (const std::string& line : lines)
                std::cout << "log: " << line.substr(0, 500) << '\n';
        clearLog();
        emptyFolders();
    }
};

} // namespace

const Path& Sandbox::root() {
    // Short, since socket paths below it are limited to 107 bytes.
    static const Path folder = [] {
        std::string pattern = "/tmp/lw.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw FileError("create", pattern);
        return pattern;
    }();
    return folder;
}

Sandbox::Sandbox() {
    for (const char* variable : sessionVariables)
        ::unsetenv(variable);
    // An address where nothing listens makes a connection fail; with the variables merely unset, a
    // bus library could fall back to the user's real buses.
    for (const char* bus : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS"})
        ::setenv(bus, ("unix:path=" + (root() / "no-bus").string()).c_str(), 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LYREWAVE_LOG_FILE", (root() / "log").c_str(), 1);
    // The log has to exist before the first test ends, since `clearLog` can't resize a missing
    // file.
    writeFile(root() / "log", "");
    emptyFolders();
    // GoogleTest owns the listener from here on and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    fs::remove_all(root(), ignored);
}

Path scratchFolder() {
    return Sandbox::root() / "tmp";
}

Path built(const Path& relative) {
    // Two levels up from the running program: from `build/tests/unit`, "bin/tool" gives
    // `build/bin/tool`.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / relative;
}

void writeFile(const Path& path, std::string_view content) {
    Files::createDirectories(path.parent_path());
    Files::writeAtomically(path, asBytes(content));
}

std::string readFile(const Path& path) {
    return std::string(asText(Files::read(path)));
}

std::set<std::string> treeOf(const Path& folder) {
    std::set<std::string> tree;
    // The iterator doesn't descend into linked folders, and a link to a folder is listed without
    // the "/".
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        tree.insert(fs::relative(entry.path(), folder).string() +
                    (entry.is_directory() && !entry.is_symlink() ? "/" : ""));
    return tree;
}

} // namespace lyrewave::test
