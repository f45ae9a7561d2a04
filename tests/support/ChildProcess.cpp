/*
 * Runs a program by fork and exec, with its standard input on a socket and its two outputs in
 * memory files. The files keep everything from the start, so each look at the output reads the
 * whole text so far, and the waits are conditions on that text. `isRunning` collects the exit
 * status and stores it; `wait`, `signal` and the destructor all go through it.
 */
#include "tests/support/ChildProcess.h"

#include "Platform/Base/SystemCall.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>

namespace lyrewave::test {
namespace {

/// A file rather than a pipe, so that a talkative program never blocks.
FileDescriptor makeCapture() {
    FileDescriptor file(checked(::memfd_create("output", MFD_CLOEXEC), "memfd_create"));
    // Appending puts each write at the end of the file, wherever the shared file offset stands.
    checked(::fcntl(file.get(), F_SETFL, O_APPEND), "fcntl");
    return file;
}

std::string captured(const FileDescriptor& file) {
    // Opening the file anew through `/proc` gives a separate offset that starts at 0, so reading
    // does not disturb the program's writing.
    return readFile("/proc/self/fd/" + std::to_string(file.get()));
}

std::vector<std::string> environmentWith(const ChildProcess::Environment& changes) {
    std::vector<std::string> entries;
    // Leaves out each inherited variable that `changes` names, whether it is to be replaced or
    // removed; the loop below adds back those with a value. This avoids duplicate names.
    for (char** inherited = environ; *inherited; ++inherited)
        if (const std::string entry = *inherited; !changes.contains(entry.substr(0, entry.find('='))))
            entries.push_back(entry);
    for (const auto& [name, value] : changes)
        if (value)
            entries.push_back(name + '=' + *value);
    return entries;
}

// Gives the null-ended array that exec demands. It points into the strings themselves, so `words`
// must outlive it unchanged.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> command, const Environment& environment)
    : name_(command.front()), output_(makeCapture()), errors_(makeCapture()) {
    // A socket, because writing to a pipe whose reader has died raises SIGPIPE.
    int ends[2];
    checked(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), "socketpair");
    input_ = FileDescriptor(ends[0]);
    const FileDescriptor childInput(ends[1]);

    // Everything that allocates is done before the fork: if another thread held the allocator's
    // lock at that moment, the child could wait for it forever.
    std::vector<std::string> entries = environmentWith(environment);
    const std::vector<char*> arguments = pointersTo(command);
    const std::vector<char*> variables = pointersTo(entries);

    pid_ = checked(::fork(), "fork");
    // In the child, exec returns only when it fails. `_exit` then ends the copy without running
    // the test program's exit handlers or flushing its buffers, with 127 as a shell gives for a
    // missing command.
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(childInput.get(), STDIN_FILENO);
        ::dup2(output_.get(), STDOUT_FILENO);
        ::dup2(errors_.get(), STDERR_FILENO);
        ::execvpe(arguments.front(), arguments.data(), variables.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (isRunning()) {
        ::kill(pid_, SIGKILL);
        retryingInterrupted([this] { return ::waitpid(pid_, nullptr, 0); });
    }
    // Read only after the program has ended, so that a report is complete.
    const std::string complaints = errors();
    if (complaints.contains("Sanitizer: ") || complaints.contains("runtime error: "))
        ADD_FAILURE() << "a sanitizer stopped " << name_;
    if (testing::Test::HasFailure() && !complaints.empty())
        std::cout << name_ << " wrote:\n" << complaints << '\n';
}

bool ChildProcess::isRunning() {
    // The system hands out an exit status once, so it is kept and not asked for again. A program
    // ended by signal 15 gives 128 + 15 = 143.
    if (int status = 0; !status_ && ::waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return !status_;
}

void ChildProcess::signal(int number) {
    // Once collected, the process number may be given to another process, which must not get the
    // signal.
    if (isRunning())
        ::kill(pid_, number);
}

int ChildProcess::wait() {
    if (!waitUntil([this] { return !isRunning(); }))
        throw std::runtime_error(name_ + " did not end");
    return *status_;
}

void ChildProcess::sendLine(std::string_view line) {
    const std::string text = std::string(line) + '\n';
    checked(::send(input_.get(), text.data(), text.size(), MSG_NOSIGNAL), "send");
}

std::string ChildProcess::output() const {
    return captured(output_);
}

std::string ChildProcess::errors() const {
    return captured(errors_);
}

bool ChildProcess::waitForOutput(std::string_view text) const {
    return waitUntil([&] { return output().contains(text); });
}

std::string ChildProcess::firstLine() {
    // The end of the program also ends the wait, so one that dies silently is reported without
    // waiting out the time limit.
    std::ignore = waitUntil([this] { return !isRunning() || output().contains('\n'); });
    const std::string text = output();
    if (!text.contains('\n'))
        throw std::runtime_error(name_ + " printed no line: " + errors());
    return text.substr(0, text.find('\n'));
}

} // namespace lyrewave::test
