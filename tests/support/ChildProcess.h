#pragma once

#include "Platform/Base/FileDescriptor.h"
#include "Platform/Files/FileError.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave::test {

/// A real program, run in the sandbox. It is killed when this object, or the thread that made it, ends.
/// A sanitizer's report in its output fails the test.
class ChildProcess {
public:
    /// Changes to the inherited environment; nothing removes a variable.
    using Environment = std::map<std::string, std::optional<std::string>>;

    /// The first word is a path, or a name on `PATH`.
    explicit ChildProcess(std::vector<std::string> command, const Environment& environment = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] bool isRunning();
    void signal(int number);

    /// Its exit status as a shell gives it: 128 plus the number of a signal that ended it. Throws when it
    /// does not end.
    int wait();

    /// Writes a line to its standard input.
    void sendLine(std::string_view line);
    void closeInput() { input_ = {}; }

    /// What it has written so far to standard output, and to standard error.
    [[nodiscard]] std::string output() const;
    [[nodiscard]] std::string errors() const;
    [[nodiscard]] bool waitForOutput(std::string_view text) const;

    /// The first line of its output, once that is complete. Throws when none comes.
    [[nodiscard]] std::string firstLine();

private:
    std::string name_;
    FileDescriptor input_;
    FileDescriptor output_;
    FileDescriptor errors_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

} // namespace lyrewave::test
