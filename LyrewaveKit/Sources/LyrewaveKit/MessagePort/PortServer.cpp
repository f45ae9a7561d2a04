/*
 * Serves the main port and four query ports, each on a detached thread of its own, and passes
 * their messages through dispatch to the table of served messages. start makes a Generation, opens
 * each port and hands it to portLoop, which registers and serves it; stop flags the generation and
 * stops the registered ports without waiting for the threads. The destructor waits for them, since
 * they use the server itself. start and stop change running_ without a lock, so calls to them must
 * not overlap.
 */
#include "LyrewaveKit/MessagePort/PortServer.h"

#include "LyrewaveKit/MessagePort/MessagePortSecret.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "Platform/Async/Instant.h"
#include "Platform/Async/Spawn.h"
#include "Platform/MessagePort/LocalMessagePort.h"

#include <fmt/format.h>

#include <array>
#include <semaphore>
#include <stdexcept>
#include <thread>

#include <pthread.h>

namespace lyrewave {
namespace {

using Endpoint = PortServer::Endpoint;

// The order counts: a position here is also the index into readiness, with the main port at 0 and
// query port n at n + 1.
constexpr std::array endpoints{Endpoint{Endpoint::Kind::main, 0}, Endpoint{Endpoint::Kind::query, 0},
                               Endpoint{Endpoint::Kind::query, 1}, Endpoint{Endpoint::Kind::query, 2},
                               Endpoint{Endpoint::Kind::query, 3}};

constexpr Duration readinessLimit = 2s;

std::string threadName(Endpoint endpoint) {
    return endpoint.kind == Endpoint::Kind::main
               ? "pl.brindlemoss.Lyrewave.messageport"
               : fmt::format("pl.brindlemoss.Lyrewave.messageport.query.{}", endpoint.index);
}

/// The kernel keeps 15 characters of a thread's name: enough for the part that tells the ports apart.
void nameThisThread(Endpoint endpoint) {
    // The longest name, messageport.q3, has 14 characters and so fits.
    const std::string name = endpoint.kind == Endpoint::Kind::main
                                 ? "messageport"
                                 : fmt::format("messageport.q{}", endpoint.index);
    ::pthread_setname_np(::pthread_self(), name.c_str());
}

std::string portNameOf(Endpoint endpoint) {
    return endpoint.kind == Endpoint::Kind::query ? PortServer::queryPortName(endpoint.index)
                                                  : std::string(PortServer::portName);
}

} // namespace

/// What one start shares with its threads: its own stop flag and its own copy of the secret, so that a
/// later start changes neither under them.
struct PortServer::Generation {
    explicit Generation(std::optional<Bytes> startSecret) : secret(std::move(startSecret)) {}

    const std::optional<Bytes> secret;
    // Guards stopRequested and ports.
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopRequested = false;
    std::map<Endpoint, std::shared_ptr<LocalMessagePort>> ports;
    // One for each endpoint, written out because a semaphore can neither be copied nor made
    // without a count; another endpoint needs another one here.
    std::array<std::binary_semaphore, endpoints.size()> readiness{
        std::binary_semaphore(0), std::binary_semaphore(0), std::binary_semaphore(0),
        std::binary_semaphore(0), std::binary_semaphore(0)};
};

std::string PortServer::queryPortName(std::int64_t index) {
    return fmt::format("{}.query.{}", portName, index);
}

PortServer::PortServer(std::vector<std::unique_ptr<ServedMessage>> messages) {
    for (std::unique_ptr<ServedMessage>& message : messages) {
        const MessageType type = message->type();
        if (!table_.emplace(type, std::move(message)).second)
            throw std::logic_error("two messages claim one message type");
    }
}

PortServer::~PortServer() {
    stop();
    // Blocks until the last port thread has left, so the server must not be destroyed on one of
    // those threads.
    std::unique_lock lock(threadsMutex_);
    threadEnded_.wait(lock, [this] { return threadCount_ == 0; });
}

void PortServer::start() {
    if (running_)
        return;
    // Asked for anew at each start. If none comes, the ports still open, but dispatch drops every
    // message.
    expectedSecret_ = MessagePortSecret::regenerate();
    running_ = std::make_shared<Generation>(expectedSecret_);
    for (const Endpoint endpoint : endpoints) {
        // Opened here, so that a peer told that the server has started finds every port: one that opened
        // on its thread a moment later would meanwhile answer as if nobody served it.
        std::shared_ptr<LocalMessagePort> opened = open(running_, endpoint);
        {
            const std::scoped_lock lock(threadsMutex_);
            // Raised before the thread exists: if the thread counted itself, the destructor could
            // find zero and leave too early.
            ++threadCount_;
        }
        std::thread([this, generation = running_, endpoint, opened = std::move(opened)]() mutable {
            nameThisThread(endpoint);
            portLoop(generation, endpoint, std::move(opened));
            // Held while notifying, so that the destructor cannot wake and destroy the condition
            // variable while this thread still uses it.
            const std::scoped_lock lock(threadsMutex_);
            --threadCount_;
            threadEnded_.notify_all();
        }).detach();
    }

    // The waits follow one another: one that times out delays the next one's start.
    spawn(poolExecutor(), [generation = running_, logger = logger_] {
        // Ready means that the first attempt to open has ended, even with the port busy. Five
        // waits of 2 seconds can take 10 seconds in all.
        for (std::size_t index = 0; index < endpoints.size(); ++index)
            if (!generation->readiness[index].try_acquire_for(readinessLimit))
                logger.error("Message port thread %{public}s did not become ready within 2s",
                             threadName(endpoints[index]));
    });
}

void PortServer::stop() {
    if (const std::shared_ptr<Generation> generation = std::exchange(running_, nullptr)) {
        std::map<Endpoint, std::shared_ptr<LocalMessagePort>> ports;
        {
            const std::scoped_lock lock(generation->mutex);
            generation->stopRequested = true;
            // Taken out under the lock but stopped outside it, because a loop needs the same mutex
            // to remove its port as it ends.
            ports = std::exchange(generation->ports, {});
        }
        generation->stopped.notify_all();
        for (const auto& [endpoint, port] : ports)
            port->stop();
    }
    logger_.info("Message port server stopped");
}

std::shared_ptr<LocalMessagePort> PortServer::open(const std::shared_ptr<Generation>& generation,
                                                   Endpoint endpoint) const {
    const bool isQueryPort = endpoint.kind == Endpoint::Kind::query;
    return LocalMessagePort::open(
        portNameOf(endpoint), [this, generation, isQueryPort](std::int32_t identifier, ByteView data) {
            // Checked against the generation's secret rather than expectedSecret_, which a later
            // start replaces while an old port may still be answering.
            return dispatch(identifier, Bytes(data.begin(), data.end()), isQueryPort, generation->secret);
        });
}

void PortServer::portLoop(const std::shared_ptr<Generation>& generation, Endpoint endpoint,
                          std::shared_ptr<LocalMessagePort> opened) {
    const std::string name = portNameOf(endpoint);
    std::binary_semaphore& ready =
        generation->readiness[endpoint.kind == Endpoint::Kind::query ? endpoint.index + 1 : 0];
    bool hasSignalled = false;
    // Retries come by here again, and a second release could raise the semaphore above 1, the most
    // that it may hold.
    const auto signalOnce = [&] {
        if (!std::exchange(hasSignalled, true))
            ready.release();
    };

    for (std::int64_t attempt = 1;; ++attempt) {
        std::shared_ptr<LocalMessagePort> port =
            attempt == 1 ? std::move(opened) : open(generation, endpoint);
        if (!port) {
            signalOnce();
            if (attempt == 1 || attempt % 15 == 0)
                logger_.error(
                    "Message port %{public}s busy (attempt %ld); another instance holds it — retrying "
                    "until it frees",
                    name, attempt);
            // Attempts 1 to 8 are each followed by 500 ms and later ones by 2 s, so the second
            // busy line, at attempt 15, comes about 16 seconds after the first. The flag is tested
            // before sleeping too, so an earlier stop is not missed.
            std::unique_lock lock(generation->mutex);
            // A stop ends the wait at once.
            if (generation->stopped.wait_for(lock, attempt < 9 ? Duration(500ms) : Duration(2s),
                                             [&] { return generation->stopRequested; })) {
                logger_.info("Message port %{public}s stopped before it could open", name);
                return;
            }
            continue;
        }

        {
            // A stop that came after the port opened has already emptied the map and would not
            // reach this port. Testing the flag and adding the port under one lock means that
            // either this thread sees the stop or the stop sees the port.
            std::unique_lock lock(generation->mutex);
            if (generation->stopRequested) {
                lock.unlock();
                port.reset();
                signalOnce();
                logger_.info("Message port %{public}s stopped before it finished starting", name);
                return;
            }
            generation->ports[endpoint] = port;
        }
        logger_.info("Message port %{public}s started on dedicated thread", name);
        signalOnce();
        // An exception that left the thread would end the process. After one caught here the port
        // stays closed until the next start, since only opening is retried.
        try {
            port->serve();
        } catch (const std::exception& error) {
            logger_.error("Message port %{public}s failed: %s", name, error);
        }
        {
            const std::scoped_lock lock(generation->mutex);
            generation->ports.erase(endpoint);
        }
        port.reset();
        logger_.info("Message port %{public}s thread exited", name);
        return;
    }
}

std::optional<Bytes> PortServer::handleMessage(std::int32_t identifier, const std::optional<Bytes>& data,
                                               bool fromQueryPort) const {
    return dispatch(identifier, data, fromQueryPort, expectedSecret_);
}

// Three checks come in turn: the frame opens with the secret, the type has an entry, and the
// message came by the right kind of port. Each failure gives no reply, and only the log tells them
// apart.
std::optional<Bytes> PortServer::dispatch(std::int32_t identifier, const std::optional<Bytes>& frame,
                                          bool fromQueryPort, const std::optional<Bytes>& secret) const {
    const std::optional<Bytes> payload = secret ? MessagePortWire::open(frame, *secret) : std::nullopt;
    if (!payload) {
        logger_.notice("IPC: dropped message with missing/mismatched connection secret (type %d)",
                       identifier);
        return std::nullopt;
    }
    const auto served = table_.find(MessageType{identifier});
    if (served == table_.end()) {
        logger_.error("Unknown message type: %d", identifier);
        return std::nullopt;
    }
    if (served->second->isQuery() != fromQueryPort) {
        logger_.notice("IPC: dropped message type %d sent to the wrong port", identifier);
        return std::nullopt;
    }
    // The server goes along as a watch, not as an owner, so serving a message does not keep it
    // alive.
    return served->second->serve(*payload, {.logger = logger_, .server = lifetime_.watch()});
}

} // namespace lyrewave
