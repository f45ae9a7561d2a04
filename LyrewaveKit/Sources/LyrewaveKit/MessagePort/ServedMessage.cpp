#include "LyrewaveKit/MessagePort/ServedMessage.h"

#include "Platform/Async/Spawn.h"

#include <condition_variable>
#include <mutex>

namespace lyrewave::Serving {
namespace {

/// Where the task that runs a waited callback leaves its reply. It outlives the wait when the callback is
/// late.
struct ResultCell {
    std::mutex mutex;
    std::condition_variable filled;
    bool hasEnded = false;
    std::optional<Bytes> reply;
};

} // namespace

std::optional<Bytes> awaitAnswer(const Logger& logger, std::string_view label, Duration timeout,
                                 const std::function<std::optional<Bytes>()>& fallback,
                                 std::function<Task<std::optional<Bytes>>()> operation) {
    const auto cell = std::make_shared<ResultCell>();
    spawn(poolExecutor(), [cell, operation = std::move(operation)]() -> Task<> {
        std::optional<Bytes> reply;
        try {
            reply = co_await operation();
        } catch (...) {
            // A callback that breaks its promise never to fail answers nothing.
        }
        {
            const std::scoped_lock lock(cell->mutex);
            cell->reply = std::move(reply);
            cell->hasEnded = true;
        }
        cell->filled.notify_all();
    });

    std::unique_lock lock(cell->mutex);
    if (!cell->filled.wait_for(lock, timeout, [&] { return cell->hasEnded; })) {
        logger.error("%{public}s handler timed out", label);
        return fallback ? fallback() : std::nullopt;
    }
    return std::move(cell->reply);
}

void deliverCommand(std::weak_ptr<const void> server, std::function<void()> command) {
    // In the order of arrival, since the main executor keeps the order of its jobs.
    spawn(mainExecutor(), [server = std::move(server), command = std::move(command)] {
        if (!server.expired())
            command();
    });
}

} // namespace lyrewave::Serving
