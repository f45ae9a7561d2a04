/*
 * Reads the sandbox's log file anew on each call, so the results cover what was written since it
 * was last cleared.
 */
#include "tests/support/TestLog.h"

#include "tests/support/Sandbox.h"

#include <algorithm>
#include <sstream>

namespace lyrewave::test {

std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    std::istringstream log(readFile(Sandbox::root() / "log"));
    // Cuts through the first space; a line without one stays whole, since npos + 1 is 0.
    for (std::string line; std::getline(log, line);)
        lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
}

std::size_t logCount(std::string_view text) {
    return std::ranges::count_if(logLines(), [&](const std::string& line) { return line.contains(text); });
}

void clearLog() {
    std::filesystem::resize_file(Sandbox::root() / "log", 0);
}

} // namespace lyrewave::test
