/*
 * Starts real shell scripts and /bin/sleep through ProgramRun and checks what comes back and what
 * the new process inherits. Programs that are run to their end are judged by their status and
 * standard error. Detached ones are examined from outside through /proc, once they have settled
 * into sleeping, and a Started guard kills them when the test ends.
 */
#include "Platform/Launch/ProgramRun.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

/// The fields of /proc/<pid>/stat after the command's name: state, parent, group, session.
struct ProcessStat {
    char state;
    pid_t parent;
    pid_t group;
    pid_t session;
};

// The command's name stands in parentheses and may itself hold blanks or parentheses, so the
// fields are counted from the last ")": "42 (a) b) S 1 42 42" gives S, 1, 42, 42. A process that
// has gone leaves the text empty and yields nullopt.
std::optional<ProcessStat> stat(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), {});
    const auto end = text.rfind(')');
    if (end == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(end + 2));
    ProcessStat result{};
    fields >> result.state >> result.parent >> result.group >> result.session;
    return result;
}

std::map<int, std::string> descriptors(pid_t pid) {
    std::map<int, std::string> result;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        result[std::stoi(entry.path().filename())] = fs::read_symlink(entry.path()).string();
    return result;
}

Path script(std::string_view name, std::string_view body) {
    const Path path = scratchFolder() / name;
    writeFile(path, "#!/bin/sh\n" + std::string(body) + "\n");
    fs::permissions(path, fs::perms(0755));
    return path;
}

/// Whether the process is in `sleep`'s own wait, done with loading.
bool isSleeping(pid_t pid) {
    std::error_code ignored;
    const auto status = stat(pid);
    // State S alone could also be a short wait before or during loading, so the executable and the
    // kernel function waited in must match too. With the error code passed, a process that has
    // gone compares unequal instead of throwing.
    return status && status->state == 'S' &&
           fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ignored) == "/usr/bin/sleep" &&
           readFile("/proc/" + std::to_string(pid) + "/wchan") == "hrtimer_nanosleep";
}

/// Kills the detached program that a test started.
struct Started {
    ~Started() {
        // A pid of 0 would signal the test's own process group, and -1 every process it may
        // signal.
        if (pid > 0)
            ::kill(pid, SIGKILL);
    }
    pid_t pid;
};

TEST(ProgramRun, CollectsStandardErrorAndTheExitStatusWithArgumentsPassedAsTheyStand) {
    // "name" is argument zero, which the script's "$@" leaves out. The other four are each
    // followed by a bar, so the empty last one shows as the second bar at the end. The text on
    // standard output must not be collected.
    const Path echo = script("echo errors", R"(printf '%s|' "$@" >&2; echo ignored; exit 3)");
    const ProgramOutcome outcome = ProgramRun::run(echo, {"name", "two words", "$HOME", "; rm -rf x", ""});
    EXPECT_EQ(outcome, (ProgramOutcome{3, "two words|$HOME|; rm -rf x||"}));

    // The shell ends itself by a signal, which is reported the way shells do: 128 + 15 = 143.
    const Path killed = script("killed", "kill -TERM $$");
    EXPECT_EQ(ProgramRun::run(killed, {"killed"}).status, 128 + SIGTERM);
}

TEST(ProgramRun, ReportsAProgramThatCannotBeExecutedByItsPathAndCause) {
    const Path plain = scratchFolder() / "not executable";
    writeFile(plain, "#!/bin/sh\n");
    const std::pair<Path, std::string_view> cases[] = {
        {scratchFolder() / "missing", "No such file or directory"},
        {plain, "Permission denied"},
        {scratchFolder(), "Permission denied"},
    };
    for (const auto& [path, cause] : cases) {
        const std::string message = "Couldn't start “" + path.string() + "”: " + std::string(cause);
        // Both ways of starting must throw the same message, so a detached start has to learn of a
        // failed exec before it returns.
        EXPECT_THAT([&] { (void)ProgramRun::run(path, {"x"}); }, testing::ThrowsMessage<FileError>(message));
        EXPECT_THAT([&] { ProgramRun::startDetached(path, {"x"}); },
                    testing::ThrowsMessage<FileError>(message));
    }
}

TEST(ProgramRun, GivesTheProgramOnlyItsStandardThreeDescriptors) {
    // Opened without close-on-exec, as a careless library might.
    const int leaky = ::open("/proc/self/status", O_RDONLY);
    ASSERT_GE(leaky, 0);
    const std::string listed = ProgramRun::run("/bin/sh", {"sh", "-c", "ls /proc/$$/fd >&2"}).errors;
    EXPECT_THAT(listed, testing::StartsWith("0\n1\n"));
    // The line breaks on both sides keep descriptor 3, say, from matching inside 13.
    EXPECT_THAT(listed, testing::Not(testing::HasSubstr("\n" + std::to_string(leaky) + "\n")));

    const Started sleeper{ProgramRun::startDetached("/bin/sleep", {"sleep", "60"})};
    ::close(leaky);
    // While the program is still loading, it may briefly hold other files open.
    ASSERT_TRUE(waitUntil([&] { return isSleeping(sleeper.pid); }));
    EXPECT_EQ(descriptors(sleeper.pid),
              (std::map<int, std::string>{{0, "/dev/null"}, {1, "/dev/null"}, {2, "/dev/null"}}));
}

TEST(ProgramRun, StartsADetachedProgramInASessionOfItsOwnThatIsNoChildOfTheCaller) {
    // A blocked or ignored signal would otherwise be inherited.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, nullptr), 0);
    std::signal(SIGINT, SIG_IGN);
    const Started sleeper{ProgramRun::startDetached("/bin/sleep", {"sleep", "60"})};
    ::pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    std::signal(SIGINT, SIG_DFL);

    const auto status = stat(sleeper.pid);
    ASSERT_TRUE(status);
    EXPECT_NE(status->parent, ::getpid());
    EXPECT_NE(status->session, ::getsid(0));
    // waitpid fails outright for a process that is not a child of the caller, where a running
    // child would give 0.
    EXPECT_EQ(::waitpid(sleeper.pid, nullptr, WNOHANG), -1) << "a child of ours";

    // Had the blocked mask been inherited, this signal would stay pending and the sleeper would
    // live on.
    ASSERT_EQ(::kill(sleeper.pid, SIGTERM), 0);
    EXPECT_TRUE(waitUntil([&] {
        const auto now = stat(sleeper.pid);
        // A zombie counts as ended, because its new parent may not have collected it yet.
        return !now || now->state == 'Z';
    }));
}

TEST(ProgramRun, WaitsForItsProgramsAlsoInAProcessStartedWithTheirEndsIgnored) {
    // As a launcher may leave it, since the disposition survives exec.
    std::signal(SIGCHLD, SIG_IGN);
    const Path failing = script("failing", "exit 3");
    // While SIGCHLD is ignored the kernel discards the status of ended children, so a plain wait
    // would fail and the 3 would be lost.
    EXPECT_EQ(ProgramRun::run(failing, {"failing"}).status, 3);
    const Started sleeper{ProgramRun::startDetached("/bin/sleep", {"sleep", "60"})};
    EXPECT_TRUE(waitUntil([&] { return isSleeping(sleeper.pid); }));

    // A handler of the process's own stays.
    std::signal(SIGCHLD, +[](int) {});
    EXPECT_EQ(ProgramRun::run(failing, {"failing"}).status, 3);
    struct sigaction current{};
    ::sigaction(SIGCHLD, nullptr, &current);
    EXPECT_NE(current.sa_handler, SIG_DFL);
    std::signal(SIGCHLD, SIG_DFL);
}

} // namespace
} // namespace lyrewave::test
