/*
 * Drives the peer process through its standard input and output. An order counts as obeyed when
 * the peer echoes it, and a kill returns after the process has ended, so a test can go on at once.
 */
#include "tests/Platform/Desktop/LockState/Service/LockService.h"

#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <csignal>
#include <stdexcept>

namespace lyrewave::test {

LockService::LockService(const std::string& kind, bool isLocked)
    : process_({built("bin/lyrewave-lock-service-peer").string(), kind, isLocked ? "locked" : "unlocked"}) {
    if (!process_.waitForOutput("ready\n"))
        throw std::runtime_error("the stand-in service did not start");
}

void LockService::say(const std::string& line) {
    const std::string done = "done " + line + '\n';
    const auto count = [&] {
        const std::string output = process_.output();
        std::size_t found = 0;
        for (auto at = output.find(done); at != std::string::npos; at = output.find(done, at + 1))
            ++found;
        return found;
    };
    // The output only grows and orders repeat, so a new echo shows as a higher count. It is taken
    // before sending, or a quick answer would pass for an old one.
    const std::size_t before = count();
    process_.sendLine(line);
    if (!waitUntil([&] { return count() > before; }))
        throw std::runtime_error("the stand-in service did not obey");
}

void LockService::kill() {
    process_.signal(SIGKILL);
    process_.wait();
}

} // namespace lyrewave::test
