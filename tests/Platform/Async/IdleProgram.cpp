// Leaves tasks pending on every kind of executor, then idles until its standard input closes.

#include "Platform/Async/Clock.h"
#include "Platform/Async/Spawn.h"

#include <cstdio>
#include <thread>

int main() {
    using namespace lyrewave;

    for (const ExecutorPtr& executor : {mainExecutor(), poolExecutor(), makeSerialExecutor("idle")}) {
        const auto sleeper = spawn(executor, [] { return continuousClock().sleep(1h); });
        spawn(executor, [sleeper]() -> Task<> { co_await sleeper; });
    }
    MainQueue::drain();
    while (continuousClock().sleeperCount() < 3)
        std::this_thread::yield();
    spawn(mainExecutor(), [] { std::puts("never runs"); });

    std::puts("idle");
    std::fflush(stdout);
    return std::getchar() == EOF ? 0 : 1;
}
