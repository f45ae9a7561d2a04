/*
 * Runs the built command-line tools as child processes and checks their exit status, output and
 * error text. The tests share `run`, which collects these three, and a fixture that moves into an
 * empty folder below the sandbox. Two of them also compare the sandbox's paths before the first
 * call and after the last, so a file left behind by a tool fails the test.
 */
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>
#include <sstream>

#include <unistd.h>

// Every tool as a person meets it on the command line: its usage, and a wrong call answered in one line
// with status 2, with nothing written anywhere.

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

struct Tool {
    std::string_view name;
    /// Whether a call without arguments lacks what the tool needs.
    bool needsArguments;
};

// The usage test loops over this table, so a tool added here is covered by it. The name must be
// that of the program in the build's `bin` folder.
constexpr Tool tools[] = {
    {"lyrewave-sample-host", false}, {"lyrewave-clean-titles", false},  {"lyrewave-lastfm", true},
    {"lyrewave-open-url", true},     {"lyrewave-screen-capture", true}, {"lyrewave-widgets", true},
};

struct Outcome {
    int status;
    std::string output;
    std::string errors;
};

// Puts the program's path before the arguments, which are taken by value so that the caller's list
// stays as it was.
Outcome run(std::string_view tool, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), built(Path("bin") / tool).string());
    ChildProcess program(arguments);
    // A tool that reads its input then meets the end of it instead of waiting for more.
    program.closeInput();
    // The texts are fetched only after the program has ended, so that they cover its whole run.
    const int status = program.wait();
    return {status, program.output(), program.errors()};
}

// The last line counts with or without its newline: "a" and "a\n" give one line, "a\n\n" gives two
// and an empty text none. The checks for exactly one line rely on this.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

/// Every file and folder below the sandbox, but its log, which the tools' libraries may write to.
std::set<Path> everything() {
    std::set<Path> found;
    // Only paths are collected, so comparing two sets shows what appeared or vanished, not changed
    // contents. The fixture's working folder lies below the root and is included.
    for (const auto& entry : fs::recursive_directory_iterator(Sandbox::root()))
        if (entry.path() != Sandbox::root() / "log")
            found.insert(entry.path());
    return found;
}

/// Runs in a working folder of its own, so that a file written there shows.
class ToolCommandLine : public testing::Test {
protected:
    ToolCommandLine() {
        // Made again for each test, as the sandbox's listener empties the scratch folder when a
        // test ends.
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    // The fixture is destroyed before that listener runs, so the process has left the folder by
    // the time it is deleted.
    ~ToolCommandLine() override { fs::current_path(before); }

    // Initialised before the constructor's body changes the folder, so it holds the one to return
    // to.
    Path before = fs::current_path();
    Path folder = scratchFolder() / "working";
};

TEST_F(ToolCommandLine, HelpPrintsTheUsageAndAWrongCallIsOneLineWithStatusTwo) {
    const std::set<Path> files = everything();
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        const Outcome help = run(tool.name, {"--help"});
        EXPECT_EQ(help.status, 0);
        // Any line may be the usage, so a tool can print a description ahead of it.
        EXPECT_THAT(lines(help.output), testing::Contains(StartsWith("usage: " + std::string(tool.name))));
        EXPECT_EQ(help.errors, "");

        const Outcome unknown = run(tool.name, {"--no-such-option"});
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.output, "");
        // Stops the whole test when it fails, so the remaining tools and the final comparison of
        // files are skipped.
        ASSERT_EQ(lines(unknown.errors).size(), 1U) << unknown.errors;
        EXPECT_THAT(unknown.errors, StartsWith(std::string(tool.name) + ": "));
        EXPECT_THAT(unknown.errors, HasSubstr("--no-such-option"));

        if (tool.needsArguments) {
            // A call that lacks its arguments gets the usage on the error stream, so its length is
            // not checked here.
            const Outcome bare = run(tool.name, {});
            EXPECT_EQ(bare.status, 2);
            EXPECT_THAT(bare.errors, StartsWith("usage: " + std::string(tool.name)));
        }
    }
    EXPECT_EQ(everything(), files) << "a tool wrote a file";
}

TEST_F(ToolCommandLine, ABadArgumentIsNamedInOneLine) {
    struct Case {
        std::string_view tool;
        std::vector<std::string> arguments;
        /// What the line says.
        std::string_view says;
    };
    // Each text needs to be only a part of the line, so the list of periods may go on after
    // "overall,". The folder cases count on the machine having a file `/etc/hostname` and nothing
    // at `/nonexistent`.
    const Case cases[] = {
        {"lyrewave-sample-host",
         {"--track", "second"},
         "the track index must be a whole number, not \"second\""},
        {"lyrewave-sample-host", {"--track"}, "--track needs a value"},
        {"lyrewave-sample-host", {"loud"}, "unexpected argument \"loud\""},
        {"lyrewave-lastfm", {"recent", "ten"}, "the limit must be a whole number, not \"ten\""},
        {"lyrewave-lastfm",
         {"scrobble", "Song", "Artist", "yesterday"},
         "the time must be a number, not \"yesterday\""},
        {"lyrewave-lastfm", {"top-tracks", "forever", "5"}, "the period \"forever\" is none of overall,"},
        {"lyrewave-lastfm", {"love", "Song"}, "love takes <track> <artist>"},
        {"lyrewave-lastfm", {"scrobbel"}, "unknown operation \"scrobbel\""},
        {"lyrewave-open-url", {"not a link"}, "not a URL: \"not a link\""},
        {"lyrewave-open-url", {"lyrewave://a", "lyrewave://b"}, "takes one URL, not 2"},
        {"lyrewave-screen-capture", {"one.png", "two.png"}, "takes one file, not 2"},
        {"lyrewave-widgets", {"install", "/nonexistent"}, "no such folder: /nonexistent"},
        {"lyrewave-widgets", {"install", "/etc/hostname"}, "not a folder: /etc/hostname"},
        {"lyrewave-widgets", {"set", "clock", "seconds", "{yes"}, "the value is not JSON"},
        {"lyrewave-widgets", {"reset"}, "reset takes one identifier"},
        {"lyrewave-widgets", {"uninstall", "clock"}, "unknown operation \"uninstall\""},
    };
    const std::set<Path> files = everything();
    for (const auto& [tool, arguments, says] : cases) {
        // Takes the first argument for the trace, so every case needs at least one.
        SCOPED_TRACE(std::string(tool) + " " + arguments.front());
        const Outcome outcome = run(tool, arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(lines(outcome.errors).size(), 1U) << outcome.errors;
        EXPECT_THAT(outcome.errors, StartsWith(std::string(tool) + ": "));
        EXPECT_THAT(outcome.errors, HasSubstr(says));
    }
    EXPECT_EQ(everything(), files) << "a tool wrote a file";
}

TEST_F(ToolCommandLine, AnOperandAfterTheDoubleDashIsNoOption) {
    const Outcome cleaned = run("lyrewave-clean-titles", {"--", "--help", "-h", "-Intro-"});
    EXPECT_EQ(cleaned.status, 0) << cleaned.errors;
    // Exactly these three lines in this order: had "--help" been taken as an option, the usage
    // would have come out instead.
    EXPECT_THAT(lines(cleaned.output), testing::ElementsAre("--help", "-h", "-Intro-"));
}

} // namespace
} // namespace lyrewave::test
