/*
 * Tells whether a process has gone quiet by summing the context switches of its threads from
 * /proc, and waiting until the sum stands still for two seconds.
 */
#include "tests/support/Idleness.h"

#include "Platform/Files/Files.h"
#include "tests/support/Waiting.h"

namespace lyrewave::test {

std::uint64_t wakeUpCount(pid_t pid) {
    std::uint64_t count = 0;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        // A thread that ends after the listing counts as nothing. The line break in each label
        // keeps the first from matching inside "nonvoluntary".
        const std::string status(asText(Files::tryRead(thread.path() / "status").value_or(Bytes())));
        // The second kind counts a thread that never sleeps at all.
        for (const std::string_view label : {"\nvoluntary_ctxt_switches:", "\nnonvoluntary_ctxt_switches:"})
            if (const auto position = status.find(label); position != std::string::npos)
                count += std::stoull(status.substr(position + label.size()));
    }
    return count;
}

bool becomesIdle(pid_t pid) {
    std::uint64_t count = wakeUpCount(pid);
    auto quietSince = std::chrono::steady_clock::now();
    return waitUntil([&] {
        const auto now = std::chrono::steady_clock::now();
        // Any change restarts the quiet time, even a lower sum after a thread has ended.
        if (const std::uint64_t latest = wakeUpCount(pid); std::exchange(count, latest) != latest)
            quietSince = now;
        return now - quietSince >= 2s;
    });
}

} // namespace lyrewave::test
