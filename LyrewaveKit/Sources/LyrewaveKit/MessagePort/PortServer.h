#pragma once

#include "LyrewaveKit/MessagePort/ServedMessage.h"
#include "Platform/Async/Lifetime.h"
#include "Platform/Log/Logger.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

class LocalMessagePort;

/// The serving end of the message ports: the main port and four query ports, each served by a thread of
/// its own, one message at a time, by a table of the messages that it serves; every other identifier is
/// unknown to it. Every request must carry the secret of the current start. Knows no message of its own:
/// the kit's `MessagePortServer` gives it its table.
///
/// The immediate messages are answered on the main port's thread; the commands on the main executor; the
/// queries by their query port's thread, which runs their steps while it waits, up to a time-out, and
/// leaves a late one to the pool. The destructor stops the server and waits for its threads.
class PortServer {
public:
    /// One of the five ports.
    struct Endpoint {
        enum class Kind { main, query };
        Kind kind = Kind::main;
        /// Of a query port, 0 to 3.
        int index = 0;

        auto operator<=>(const Endpoint&) const = default;
    };

    static constexpr std::string_view portName = "group.pl.brindlemoss.Lyrewave.messageport";
    static constexpr int queryPortCount = 4;
    [[nodiscard]] static std::string queryPortName(std::int64_t index);

    using Table = std::map<MessageType, std::unique_ptr<ServedMessage>>;

    /// Throws `std::logic_error` for a type that two messages claim: each would answer the other's.
    explicit PortServer(std::vector<std::unique_ptr<ServedMessage>> messages);
    PortServer(const PortServer&) = delete;
    PortServer& operator=(const PortServer&) = delete;
    ~PortServer();

    /// Makes and stores a new secret and opens the ports, so that each takes connections once this returns,
    /// unless another process holds its name: then its thread retries until the name frees. Does not wait
    /// for anything. Does nothing while the server runs.
    void start();

    /// Closes the ports. Returns without waiting for their threads, which end after the message that they
    /// handle, if any. Each start has its own threads: none of an earlier start outlives its stop for long or
    /// sees a later start's secret.
    void stop();

    /// Turns one message into its reply, checked against `expectedSecret()`.
    [[nodiscard]] std::optional<Bytes>
    handleMessage(std::int32_t identifier, const std::optional<Bytes>& data, bool fromQueryPort) const;

    /// The secret of the last start.
    [[nodiscard]] const std::optional<Bytes>& expectedSecret() const { return expectedSecret_; }

    [[nodiscard]] const Table& table() const { return table_; }

private:
    struct Generation;

    /// Nothing when another process holds the name.
    [[nodiscard]] std::shared_ptr<LocalMessagePort> open(const std::shared_ptr<Generation>& generation,
                                                         Endpoint endpoint) const;
    /// Serves `opened`, or first waits for the name to free when it is null.
    void portLoop(const std::shared_ptr<Generation>& generation, Endpoint endpoint,
                  std::shared_ptr<LocalMessagePort> opened);
    [[nodiscard]] std::optional<Bytes> dispatch(std::int32_t identifier, const std::optional<Bytes>& frame,
                                                bool fromQueryPort, const std::optional<Bytes>& secret) const;

    Logger logger_{"LyrewaveKit", "MessagePortServer"};
    Table table_;
    std::optional<Bytes> expectedSecret_;
    std::shared_ptr<Generation> running_;
    Lifetime lifetime_;

    std::mutex threadsMutex_;
    std::condition_variable threadEnded_;
    int threadCount_ = 0;
};

} // namespace lyrewave
