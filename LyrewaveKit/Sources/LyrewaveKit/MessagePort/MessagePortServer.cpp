/*
 * Runs one thread per port; each opens its port, retrying while the name is taken, and serves it
 * until stopped. Every start makes a `Generation` that its threads share. `stop` sets the
 * generation's flag and takes its open ports under one mutex, and a thread checks the flag under
 * the same mutex before it registers a port, so each opened port is closed by one side or the
 * other. The threads are detached but use the server's members, so the destructor waits for their
 * count to reach zero.
 */
#include "LyrewaveKit/MessagePort/MessagePortServer.h"

#include "LyrewaveKit/MessagePort/MessagePortSecret.h"
#include "LyrewaveKit/MessagePort/MessageRegistry.h"
#include "Platform/Async/Spawn.h"
#include "Platform/MessagePort/LocalMessagePort.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <semaphore>
#include <thread>

#include <pthread.h>

namespace lyrewave {
namespace {

using Endpoint = MessagePortServer::Endpoint;

// The order matters: `portLoop` signals query port n at readiness n + 1, and `start` names the
// late thread by the same position. Query port 2 uses semaphore 3, which is `endpoints[3]`.
constexpr std::array endpoints{Endpoint{Endpoint::Kind::main, 0}, Endpoint{Endpoint::Kind::query, 0},
                               Endpoint{Endpoint::Kind::query, 1}, Endpoint{Endpoint::Kind::query, 2},
                               Endpoint{Endpoint::Kind::query, 3}};

// For each thread in turn: if none became ready, the fifth would be reported after about 10 s.
constexpr Duration readinessLimit = 2s;

std::string threadName(Endpoint endpoint) {
    return endpoint.kind == Endpoint::Kind::main
               ? "pl.brindlemoss.Lyrewave.messageport"
               : fmt::format("pl.brindlemoss.Lyrewave.messageport.query.{}", endpoint.index);
}

/// The kernel keeps 15 characters of a thread's name: enough for the part that tells the ports apart.
void nameThisThread(Endpoint endpoint) {
    // "messageport.q3" has 14 characters and fits; the full name from `threadName` would be
    // refused for its length.
    const std::string name = endpoint.kind == Endpoint::Kind::main
                                 ? "messageport"
                                 : fmt::format("messageport.q{}", endpoint.index);
    ::pthread_setname_np(::pthread_self(), name.c_str());
}

} // namespace

/// What one start shares with its threads: its own stop flag and its own copy of the secret, so that a
/// later start changes neither under them.
struct MessagePortServer::Generation {
    explicit Generation(std::optional<Bytes> startSecret) : secret(std::move(startSecret)) {}

    // Empty when no secret could be made or stored; the ports open all the same.
    const std::optional<Bytes> secret;
    // Guards `stopRequested` and `ports`. The secret never changes and the semaphores synchronize
    // themselves.
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopRequested = false;
    std::map<Endpoint, std::shared_ptr<LocalMessagePort>> ports;
    // A semaphore has no default constructor, so a further endpoint needs a further entry here.
    std::array<std::binary_semaphore, endpoints.size()> readiness{
        std::binary_semaphore(0), std::binary_semaphore(0), std::binary_semaphore(0),
        std::binary_semaphore(0), std::binary_semaphore(0)};
};

std::string MessagePortServer::queryPortName(std::int64_t index) {
    return fmt::format("{}.query.{}", portBaseName, index);
}

MessagePortServer::MessagePortServer() = default;

// Every registered message has an entry from the start, so one whose handler is not set is
// answered as its descriptor says rather than treated as unknown.
MessagePortServer::MessagePortServer(const MessageRegistry& messages) {
    for (const MessageRegistry::Entry& entry : messages.entries())
        served_[entry.type] = entry.serve();
}

// `stop` only asks the threads to end; the wait keeps the members alive until the last one has
// finished with them.
MessagePortServer::~MessagePortServer() {
    stop();
    std::unique_lock lock(threadsMutex_);
    threadEnded_.wait(lock, [this] { return threadCount_ == 0; });
}

// `running_` and `expectedSecret_` have no lock, so `start` and `stop` must not overlap.
void MessagePortServer::start() {
    if (running_)
        return;
    // Stored before any port opens, so a sender that reaches a new port can already read the
    // secret that it checks.
    expectedSecret_ = MessagePortSecret::regenerate();
    running_ = std::make_shared<Generation>(expectedSecret_);
    for (const Endpoint endpoint : endpoints) {
        {
            // Counted before the thread exists, so the destructor cannot see zero while one is
            // about to begin.
            const std::scoped_lock lock(threadsMutex_);
            ++threadCount_;
        }
        std::thread([this, generation = running_, endpoint] {
            nameThisThread(endpoint);
            portLoop(generation, endpoint);
            // Notifies with the lock held: the destructor cannot go on, and destroy the condition
            // variable, until this thread has let go of the mutex.
            const std::scoped_lock lock(threadsMutex_);
            --threadCount_;
            threadEnded_.notify_all();
        }).detach();
    }

    // The waits follow one another: one that times out delays the next one's start.
    spawn(poolExecutor(), [generation = running_, logger = logger_] {
        // Threads also signal when their port is busy or they were stopped, so the error means
        // that a thread has not got through its first attempt, not that its port is closed.
        for (std::size_t index = 0; index < endpoints.size(); ++index)
            if (!generation->readiness[index].try_acquire_for(readinessLimit))
                logger.error("Message port thread %{public}s did not become ready within 2s",
                             threadName(endpoints[index]));
    });
}

void MessagePortServer::stop() {
    // Taking the generation out makes a second stop do nothing but log, and lets a new start begin
    // while the old threads are still ending.
    if (const std::shared_ptr<Generation> generation = std::exchange(running_, nullptr)) {
        std::map<Endpoint, std::shared_ptr<LocalMessagePort>> ports;
        {
            const std::scoped_lock lock(generation->mutex);
            generation->stopRequested = true;
            // The ports are stopped after the lock is released, because a serving thread takes the
            // same mutex once its `serve` returns.
            ports = std::exchange(generation->ports, {});
        }
        // Wakes the threads that wait between two attempts to open.
        generation->stopped.notify_all();
        for (const auto& [endpoint, port] : ports)
            port->stop();
    }
    logger_.info("Message port server stopped");
}

void MessagePortServer::portLoop(const std::shared_ptr<Generation>& generation, Endpoint endpoint) {
    const bool isQueryPort = endpoint.kind == Endpoint::Kind::query;
    const std::string name = isQueryPort ? queryPortName(endpoint.index) : std::string(portBaseName);
    std::binary_semaphore& ready = generation->readiness[isQueryPort ? endpoint.index + 1 : 0];
    bool hasSignalled = false;
    // Several paths signal, but a binary semaphore must not be released above one.
    const auto signalOnce = [&] {
        if (!std::exchange(hasSignalled, true))
            ready.release();
    };

    {
        const std::scoped_lock lock(generation->mutex);
        if (generation->stopRequested) {
            signalOnce();
            logger_.info("Message port %{public}s stopped before it could open", name);
            return;
        }
    }

    // Checks against the generation's secret, not `expectedSecret_`, which a later start replaces
    // while this thread may still be handling a message.
    const auto handler = [this, generation, isQueryPort](std::int32_t identifier, ByteView data) {
        return dispatch(identifier, Bytes(data.begin(), data.end()), isQueryPort, generation->secret);
    };
    for (std::int64_t attempt = 1;; ++attempt) {
        std::shared_ptr<LocalMessagePort> port = LocalMessagePort::open(name, handler);
        if (!port) {
            signalOnce();
            // Logs attempts 1, 15, 30 and so on. Eight waits of 500 ms and six of 2 s put attempt
            // 15 about 16 s in; later lines follow some 30 s apart.
            if (attempt == 1 || attempt % 15 == 0)
                logger_.error(
                    "Message port %{public}s busy (attempt %ld); another instance holds it — retrying "
                    "until it frees",
                    name, attempt);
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
            std::unique_lock lock(generation->mutex);
            // A stop may have come while the port was opening. It has already emptied `ports`, so
            // a port added now would not be stopped by it, and the destructor could wait for this
            // thread for good.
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
        // An exception that left the thread would end the program. Here it ends this port alone,
        // which stays closed until the next start.
        try {
            port->serve();
        } catch (const std::exception& error) {
            logger_.error("Message port %{public}s failed: %s", name, error);
        }
        {
            const std::scoped_lock lock(generation->mutex);
            // Does nothing after a stop, which has taken the whole map; it matters when `serve`
            // ends by itself.
            generation->ports.erase(endpoint);
        }
        port.reset();
        logger_.info("Message port %{public}s thread exited", name);
        return;
    }
}

} // namespace lyrewave
