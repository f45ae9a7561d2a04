#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the test, and the programs that it started, have logged. A test fails when it ends with an unhandled
// exception or a call of a placeholder in the log: one that provokes either clears the log.

namespace lyrewave::test {

/// Each line without its time: "<level> <subsystem> <category>: <message>".
[[nodiscard]] std::vector<std::string> logLines();

/// How many lines contain the text.
[[nodiscard]] std::size_t logCount(std::string_view text);

[[nodiscard]] inline bool logged(std::string_view text) {
    return logCount(text) > 0;
}

void clearLog();

} // namespace lyrewave::test
