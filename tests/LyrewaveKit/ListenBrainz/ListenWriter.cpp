// Enqueues listens from a process of its own, to be killed at any moment.
//
//   listen-writer <file> <count> <flush every>   enqueues "listen 0" ... in order; after every n-th it
//                                                flushes and prints "flushed <listens so far>"
//   listen-writer <file> odd-duration            one listen with a duration of NaN, then ten more, a
//                                                flush, "flushed 11", and it waits to be killed
//   listen-writer <file> resume <flush every>    loads the file and prints "loaded <count>", then enqueues
//                                                "listen <count>" ... until killed, flushing and printing
//                                                as above

#include "LyrewaveKit/ListenBrainz/ListenBrainzQueue.h"
#include "Platform/Async/Spawn.h"

#include <cmath>
#include <cstdio>
#include <future>
#include <string>

#include <unistd.h>

namespace {

using namespace lyrewave;

ListenBrainzListen listen(std::int64_t number) {
    return {.track = {.title = "listen " + std::to_string(number), .artist = "Writer"},
            .listenedAt = ListenBrainzSubmission::minimumListenedAt + static_cast<double>(number)};
}

void flush(ListenBrainzQueue& queue, std::int64_t count) {
    std::promise<void> flushed;
    spawn(poolExecutor(), [&]() -> Task<> {
        co_await queue.flush();
        flushed.set_value();
    });
    flushed.get_future().wait();
    std::printf("flushed %lld\n", static_cast<long long>(count));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    ListenBrainzQueue queue{Path(argv[1])};
    const std::string mode = argv[2];
    if (mode == "odd-duration") {
        ListenBrainzListen odd = listen(0);
        odd.track.duration = NAN;
        queue.enqueue(odd);
        for (std::int64_t number = 1; number <= 10; ++number)
            queue.enqueue(listen(number));
        flush(queue, 11);
        pause();
        return 0;
    }
    if (argc != 4)
        return 2;
    if (mode == "resume") {
        queue.loadFromDisk();
        const std::int64_t loaded = queue.count();
        std::printf("loaded %lld\n", static_cast<long long>(loaded));
        std::fflush(stdout);
        const std::int64_t every = std::stoll(argv[3]);
        for (std::int64_t number = loaded;; ++number) {
            queue.enqueue(listen(number));
            if ((number + 1 - loaded) % every == 0)
                flush(queue, number + 1);
        }
    }
    const std::int64_t count = std::stoll(argv[2]);
    const std::int64_t every = std::stoll(argv[3]);
    for (std::int64_t number = 0; number < count; ++number) {
        queue.enqueue(listen(number));
        if ((number + 1) % every == 0)
            flush(queue, number + 1);
    }
    flush(queue, count);
    return 0;
}
