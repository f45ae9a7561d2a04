#pragma once

#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

class QSocketNotifier;

namespace lyrewave {

/// Reads a file descriptor, standard input unless told otherwise, on the thread's Qt event loop, and hands
/// over each line once it is complete, without its line feed. When the input ends or fails, `ended` runs
/// once and nothing more is read; an unfinished last line is dropped. The descriptor stays open. Neither
/// handler may destroy the reader.
class LineInput {
public:
    LineInput(std::function<void(const std::string& line)> line, std::function<void()> ended,
              int descriptor = STDIN_FILENO);
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;
    ~LineInput();

private:
    void readAvailable();

    std::function<void(const std::string&)> line_;
    std::function<void()> ended_;
    int descriptor_;
    std::string pending_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace lyrewave
