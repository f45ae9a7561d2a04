#include "tests/support/Waiting.h"

#include "Platform/Async/Signal.h"

#include <poll.h>

namespace lyrewave::test {
namespace {

Signal<>& turns() {
    static Signal<> signal;
    return signal;
}

} // namespace

bool waitUntil(const std::function<bool()>& condition, Duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        turns().send();
        MainQueue::runPending();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // A condition may be about anything, such as another process, so it is looked at again shortly.
        pollfd jobs{.fd = MainQueue::descriptor(), .events = POLLIN};
        ::poll(&jobs, 1, 3);
    }
}

Subscription alsoWhileWaiting(std::function<void()> runEvents) {
    return turns().observe(std::move(runEvents));
}

} // namespace lyrewave::test
