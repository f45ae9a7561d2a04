#include "Platform/Launch/ProgramRun.h"

#include "Platform/Base/FileDescriptor.h"
#include "Platform/Base/SystemCall.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lyrewave::ProgramRun {
namespace {

/// What the forked side reports through the close-on-exec pipe. Each record is one write below
/// `PIPE_BUF`, so records of two processes never interleave. A pipe that reaches its end with no
/// `failed` record means that the exec succeeded, as that closed the last writer.
struct Report {
    enum Kind : int { started, failed } kind;
    int value;
};

struct Pipe {
    FileDescriptor reading;
    FileDescriptor writing;
};

Pipe makePipe() {
    std::array<int, 2> ends{};
    checked(::pipe2(ends.data(), O_CLOEXEC), "pipe2");
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

/// The argument vector, made before `fork`: the child may not allocate.
class ArgumentVector {
public:
    explicit ArgumentVector(const std::vector<std::string>& arguments) {
        pointers_.reserve(arguments.size() + 1);
        for (const std::string& argument : arguments)
            pointers_.push_back(const_cast<char*>(argument.c_str()));
        pointers_.push_back(nullptr);
    }

    [[nodiscard]] char* const* get() const { return pointers_.data(); }

private:
    std::vector<char*> pointers_;
};

void report(int pipe, Report::Kind kind, int value) {
    const Report record{kind, value};
    [[maybe_unused]] const ssize_t ignored =
        retryingInterrupted([&] { return ::write(pipe, &record, sizeof record); });
}

/// Runs in the forked child, so it calls only what is safe after `fork` in a threaded process.
/// `errors` becomes standard error unless it is negative, in which case the null device does.
[[noreturn]] void execute(const char* executable, char* const* argv, int pipe, int errors) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
        ::dup2(errors >= 0 ? errors : null, STDERR_FILENO) < 0) {
        report(pipe, Report::failed, errno);
        ::_exit(127);
    }
    // Whatever the rest of the process opened without close-on-exec, the program does not get.
    ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);

    struct sigaction standard{};
    standard.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        ::sigaction(number, &standard, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    ::execve(executable, argv, environ);
    report(pipe, Report::failed, errno);
    ::_exit(127);
}

/// Reads the reports until every writer has gone.
std::vector<Report> readReports(const FileDescriptor& pipe) {
    std::vector<Report> reports;
    for (;;) {
        Report record{};
        const ssize_t got = retryingInterrupted([&] { return ::read(pipe.get(), &record, sizeof record); });
        if (got <= 0)
            return reports;
        if (got == sizeof record)
            reports.push_back(record);
    }
}

int waitForExit(pid_t pid) {
    int status = 0;
    checked(retryingInterrupted([&] { return ::waitpid(pid, &status, 0); }), "waitpid");
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

std::string readAll(const FileDescriptor& pipe) {
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got =
            retryingInterrupted([&] { return ::read(pipe.get(), buffer.data(), buffer.size()); });
        if (got <= 0)
            return text;
        text.append(buffer.data(), got);
    }
}

/// A program started with the ends of its children ignored, a disposition that survives exec, would have
/// the kernel discard their exit statuses, and every wait below would fail. Waiting for them is what this
/// process does, so it takes the default back; a handler of its own is left as it is.
void keepChildStatuses() {
    struct sigaction current{};
    if (::sigaction(SIGCHLD, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        struct sigaction standard{};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGCHLD, &standard, nullptr);
    }
}

} // namespace

std::optional<Path> findProgram(std::string_view name) {
    const auto isExecutable = [](const Path& file) {
        std::error_code ignored;
        return std::filesystem::is_regular_file(file, ignored) && ::access(file.c_str(), X_OK) == 0;
    };
    if (name.empty())
        return std::nullopt;
    if (name.contains('/'))
        return isExecutable(Path(name)) ? std::optional<Path>(name) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (Path candidate = Path(folder.empty() ? "." : folder) / name; isExecutable(candidate))
            return candidate;
    return std::nullopt;
}

ProgramOutcome run(const Path& executable, const std::vector<std::string>& arguments) {
    keepChildStatuses();
    const ArgumentVector argv(arguments);
    Pipe reports = makePipe();
    Pipe errors = makePipe();

    const pid_t pid = ::fork();
    if (pid < 0)
        throw FileError("start", executable);
    if (pid == 0)
        execute(executable.c_str(), argv.get(), reports.writing.get(), errors.writing.get());

    reports.writing = {};
    errors.writing = {};
    // The reports end at the exec, before the program can have written anything.
    const std::vector<Report> failures = readReports(reports.reading);
    std::string text = failures.empty() ? readAll(errors.reading) : std::string();
    const int status = waitForExit(pid);
    for (const Report& report : failures)
        if (report.kind == Report::failed)
            throw FileError("start", executable, report.value);
    return {status, std::move(text)};
}

pid_t startDetached(const Path& executable, const std::vector<std::string>& arguments) {
    keepChildStatuses();
    const ArgumentVector argv(arguments);
    Pipe reports = makePipe();

    const pid_t intermediate = ::fork();
    if (intermediate < 0)
        throw FileError("start", executable);
    if (intermediate == 0) {
        // A second fork in a new session leaves the program to the system's reaper once this one exits.
        if (::setsid() < 0) {
            report(reports.writing.get(), Report::failed, errno);
            ::_exit(127);
        }
        const pid_t program = ::fork();
        if (program == 0)
            execute(executable.c_str(), argv.get(), reports.writing.get(), -1);
        if (program < 0)
            report(reports.writing.get(), Report::failed, errno);
        else
            report(reports.writing.get(), Report::started, program);
        ::_exit(0);
    }

    reports.writing = {};
    const std::vector<Report> received = readReports(reports.reading);
    waitForExit(intermediate);
    pid_t started = -1;
    for (const Report& report : received) {
        if (report.kind == Report::failed)
            throw FileError("start", executable, report.value);
        started = report.value;
    }
    if (started < 0)
        throw FileError("start", executable, ECHILD);
    return started;
}

} // namespace lyrewave::ProgramRun
