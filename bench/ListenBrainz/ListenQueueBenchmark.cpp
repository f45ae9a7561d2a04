// Enqueues listens one at a time, each change saved as the queue saves it, and then waits for the file: first
// 10,000 listens, then 20,000 into a fresh queue. Counts the files that the saves wrote (each save replaces
// the file in one step) beside the listens.
//
//     bench-listen-queue [folder]

#include "LyrewaveKit/ListenBrainz/ListenBrainzQueue.h"
#include "Platform/Async/Spawn.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace lyrewave;
using Clock = std::chrono::steady_clock;

struct Figures {
    double seconds;
    std::size_t filesWritten;
};

/// Files renamed within the folder since the watch began, counted by the temporary names that they leave:
/// the kernel folds repeated events of one name.
class RenameCount {
public:
    explicit RenameCount(const Path& folder) : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(descriptor_, folder.c_str(), IN_MOVED_FROM);
    }
    ~RenameCount() { close(descriptor_); }
    RenameCount(const RenameCount&) = delete;
    RenameCount& operator=(const RenameCount&) = delete;

    std::size_t take() {
        alignas(inotify_event) char buffer[64 * 1024];
        std::size_t count = 0;
        for (ssize_t length; (length = read(descriptor_, buffer, sizeof buffer)) > 0;)
            for (char* event = buffer; event < buffer + length;
                 event += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(event)->len)
                ++count;
        return count;
    }

private:
    int descriptor_;
};

Figures enqueue(const Path& folder, std::int64_t listens) {
    const Path file = folder / "pending_listens.json";
    std::filesystem::remove(file);
    RenameCount renames(folder);
    const auto start = Clock::now();
    {
        ListenBrainzQueue queue(file);
        for (std::int64_t number = 0; number < listens; ++number)
            queue.enqueue(
                {.track = {.title = "A Fairly Ordinary Title " + std::to_string(number),
                           .artist = "Some Band",
                           .album = "An Album",
                           .duration = 215.5,
                           .player = PlayerType::spotify},
                 .listenedAt = ListenBrainzSubmission::minimumListenedAt + static_cast<double>(number)});
        std::promise<void> flushed;
        spawn(poolExecutor(), [&]() -> Task<> {
            co_await queue.flush();
            flushed.set_value();
        });
        flushed.get_future().wait();
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(), renames.take()};
}

} // namespace

int main(int argc, char** argv) {
    const Path folder =
        argc > 1 ? Path(argv[1]) : std::filesystem::temp_directory_path() / "bench-listen-queue";
    std::filesystem::create_directories(folder);
    const Figures first = enqueue(folder, 10'000);
    const Figures second = enqueue(folder, 20'000);
    std::printf("10,000 listens: %.3f s, %zu files written\n", first.seconds, first.filesWritten);
    std::printf("20,000 listens: %.3f s, %zu files written (%.2f times the first)\n", second.seconds,
                second.filesWritten, second.seconds / first.seconds);
    std::filesystem::remove_all(folder);
    return 0;
}
