/*
 * Runs the built lyrewave-open as a process of its own on a bundle made in the scratch folder, and
 * compares its exit status and message. When the start succeeds, the program it left running is
 * looked up in /proc by its exact command line, and its open descriptors are examined.
 */
#include "Platform/Launch/ProgramRun.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

/// A bundle, in a folder whose path has spaces, whose program is `program`.
Path makeBundle(const Path& program, std::string_view executableName = "the program") {
    const Path bundle = scratchFolder() / "Some Apps" / "Test Program.app";
    writeFile(bundle / "Contents/Info.plist",
              R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleExecutable</key><string>)" +
                  std::string(executableName) + "</string></dict></plist>\n");
    fs::create_directories(bundle / "Contents/bin");
    // A symbolic link may point to something that doesn't exist, which lets a test make a
    // well-formed bundle whose program can't start.
    fs::create_symlink(program, bundle / "Contents/bin/the program");
    return bundle;
}

ProgramOutcome open(const std::vector<std::string>& arguments) {
    const Path command = built("bin/lyrewave-open");
    // The first argument is the command's own path, as a program expects; the caller's arguments
    // follow it.
    std::vector<std::string> argv{command.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return ProgramRun::run(command, argv);
}

/// The processes whose command line is exactly this one.
std::vector<pid_t> processesRunning(const std::vector<std::string>& commandLine) {
    // /proc gives a command line with a zero byte after each argument, the last included: "sleep"
    // and "5" read as sleep\0 5\0 without the space. The wanted text is built the same way, so a
    // longer command line doesn't match.
    std::string wanted;
    for (const std::string& word : commandLine)
        wanted += word + '\0';
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        // Processes are the entries whose names are all digits; others, such as "self" or
        // "meminfo", are skipped.
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process that ends while it is read fails the read: it is no longer running anyway.
        try {
            std::ifstream file(entry.path() / "cmdline");
            if (std::string((std::istreambuf_iterator<char>(file)), {}) == wanted)
                found.push_back(std::stoi(name));
        } catch (const std::ios_base::failure&) {
        }
    }
    return found;
}

TEST(OpenCommand, StartsTheBundlesProgramDetachedWithTheArgumentsAfterArgs) {
    const Path bundle = makeBundle("/bin/sleep");
    // A length of time that no other test uses, to find the process by.
    const std::string duration = std::to_string(3000 + ::getpid() % 1000) + ".5";
    // Process 12345 would ask for 3345.5 seconds. The command has to return long before that, and
    // the sleeping program has to be killed at the end of the test.
    EXPECT_EQ(open({"-n", "-g", bundle.string(), "--args", duration}), (ProgramOutcome{0, ""}));

    // The program is started by its path in the bundle, not by the link's target, and gets only
    // what follows --args: neither the options nor --args itself.
    const std::vector<std::string> commandLine{(bundle / "Contents/bin/the program").string(), duration};
    std::vector<pid_t> started;
    // The condition also stores what it found, so `started` holds the one process once the wait
    // succeeds.
    ASSERT_TRUE(waitUntil([&] { return (started = processesRunning(commandLine)).size() == 1; }));
    std::map<int, std::string> descriptors;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(started[0]) + "/fd"))
        descriptors[std::stoi(entry.path().filename())] = fs::read_symlink(entry.path());
    // Comparing the whole map also catches a descriptor inherited by mistake, which would appear
    // as a fourth entry.
    EXPECT_EQ(descriptors,
              (std::map<int, std::string>{{0, "/dev/null"}, {1, "/dev/null"}, {2, "/dev/null"}}));
    ::kill(started[0], SIGKILL);
}

TEST(OpenCommand, FailsWithOneLineThatNamesTheCause) {
    // The link leads nowhere, so this bundle passes as a bundle and fails only when its program is
    // started, as the last case expects.
    const Path bundle = makeBundle(scratchFolder() / "missing program");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "usage: lyrewave-open [-n] [-g] <bundle> [--args <argument>...]\n"},
        {{"-x", bundle.string()}, "usage: lyrewave-open [-n] [-g] <bundle> [--args <argument>...]\n"},
        {{bundle.string(), "extra"}, "usage: lyrewave-open [-n] [-g] <bundle> [--args <argument>...]\n"},
        {{(scratchFolder() / "nowhere.app").string()},
         "“" + (scratchFolder() / "nowhere.app").string() + "” is no application bundle\n"},
        {{"-n", "-g", bundle.string()},
         "Couldn't start “" + bundle.string() + "”: No such file or directory\n"},
    };
    for (const auto& [arguments, message] : cases)
        EXPECT_EQ(open(arguments), (ProgramOutcome{1, message})) << testing::PrintToString(arguments);
}

} // namespace
} // namespace lyrewave::test
