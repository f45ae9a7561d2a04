/*
 * Checks one framed message from a port and hands its payload to the served message registered for
 * its type. dispatch opens the frame first, so until the secret has matched the identifier is used
 * only for the log. deliverCommand and awaitHandler run work on other executors: the first queues
 * a command and returns, the second blocks the calling thread until a reply or the time-out.
 */
#include "LyrewaveKit/MessagePort/MessagePortServer.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/MessagePort/MessageRegistry.h"
#include "Platform/Async/Instant.h"
#include "Platform/Async/Spawn.h"

namespace lyrewave {
namespace {

/// Where the task that runs a waited callback leaves its reply. It outlives the wait when the callback is
/// late.
struct ResultCell {
    std::mutex mutex;
    std::condition_variable filled;
    // Kept apart from the reply, because a callback may end without one and the wait must still
    // stop.
    bool hasEnded = false;
    std::optional<Bytes> reply;
};

} // namespace

std::optional<Bytes> MessagePortServer::handleMessage(std::int32_t identifier,
                                                      const std::optional<Bytes>& data,
                                                      bool fromQueryPort) const {
    return dispatch(identifier, data, fromQueryPort, expectedSecret_);
}

std::optional<Bytes> MessagePortServer::dispatch(std::int32_t identifier, const std::optional<Bytes>& frame,
                                                 bool fromQueryPort,
                                                 const std::optional<Bytes>& secret) const {
    const std::optional<Bytes> payload = secret ? MessagePortWire::open(frame, *secret) : std::nullopt;
    if (!payload) {
        logger_.notice("IPC: dropped message with missing/mismatched connection secret (type %d)",
                       identifier);
        return std::nullopt;
    }
    const auto served = served_.find(MessageType{identifier});
    if (served == served_.end()) {
        logger_.error("Unknown message type: %d", identifier);
        return std::nullopt;
    }
    // Dropped either way round: a query that came by the main port, or another message that came
    // by a query port.
    if (served->second->isQuery() != fromQueryPort) {
        logger_.notice("IPC: dropped message type %d sent to the wrong port", identifier);
        return std::nullopt;
    }
    return served->second->serve(*this, *payload);
}

void MessagePortServer::deliverCommand(std::function<void()> command) const {
    // In the order of arrival, since the main executor keeps the order of its jobs.
    spawn(mainExecutor(), [owner = lifetime_.watch(), command = std::move(command)] {
        // Tested when the job runs, not when it is queued, so a command still waiting when the
        // owner goes is dropped.
        if (!owner.expired())
            command();
    });
}

std::optional<Bytes>
MessagePortServer::awaitHandler(std::string_view label, Duration timeout,
                                const std::function<std::optional<Bytes>()>& fallback,
                                std::function<Task<std::optional<Bytes>>()> operation) const {
    const auto cell = std::make_shared<ResultCell>();
    spawn(poolExecutor(), [cell, operation = std::move(operation)]() -> Task<> {
        // Awaited into a local first, so the cell's mutex is not held while the callback runs.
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
    // The predicate also covers a callback that ended before the wait began. A time-out does not
    // cancel the callback: it runs on and fills a cell that is no longer read.
    if (!cell->filled.wait_for(lock, timeout, [&] { return cell->hasEnded; })) {
        logger_.error("%{public}s handler timed out", label);
        return fallback ? fallback() : std::nullopt;
    }
    return std::move(cell->reply);
}

} // namespace lyrewave
