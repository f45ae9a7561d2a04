#pragma once

#include "LyrewaveKit/MessagePort/PortMessage.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Async/Lifetime.h"
#include "Platform/Async/Task.h"
#include "Platform/Log/Logger.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lyrewave {

class MessageRegistry;

/// What the owner of a server gives for one message: by the kind of its descriptor.
template <class Message>
struct ServerHandler;

/// Answered later, waited for up to `timeout`.
template <class Request, class Response, class Result>
struct ServerHandler<QueryMessage<Request, Response, Result>> {
    std::function<Task<Response>(Request)> callback;
    Duration timeout;
};

/// Called on the main executor.
template <class Value>
struct ServerHandler<CommandMessage<Value>> {
    std::function<void(Value)> callback;
};

/// Called on the main port's thread.
template <class Reply>
struct ServerHandler<ImmediateMessage<Reply>> {
    std::function<std::optional<Reply>()> callback;
};

/// The main app's end of the link to the family's other programs: the main port and four query ports, each
/// served by a thread of its own, one message at a time. Every request must carry the secret of the current
/// start.
///
/// It serves the messages of the registry that it is made with, each by its descriptor, and any other whose
/// handler its owner sets; every other identifier is unknown to it. The owner sets the handlers before
/// `start()`. The immediate ones run on the main port's thread; the commands on the main executor; the
/// queries on the pool, waited for up to a time-out. The destructor stops the server and waits for its
/// threads.
class MessagePortServer {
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
    /// What every port's name begins with: fixed, unlike the client's.
    static constexpr std::string_view portBaseName = portName;
    static constexpr int queryPortCount = 4;
    [[nodiscard]] static std::string queryPortName(std::int64_t index);

    /// Serves only the messages whose handlers are set.
    MessagePortServer();
    explicit MessagePortServer(const MessageRegistry& messages);
    MessagePortServer(const MessagePortServer&) = delete;
    MessagePortServer& operator=(const MessagePortServer&) = delete;
    ~MessagePortServer();

    /// Makes and stores a new secret, then opens the ports, retrying a name that another process holds until
    /// it frees. Returns at once. Does nothing while the server runs.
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

    /// What the owner gives for `message`, which the server serves from now on: nothing until it is set, and
    /// for a query the descriptor's wait.
    template <class Message>
    ServerHandler<Message>& handler(const Message& message);

    /// How the server serves one message.
    class ServedMessage {
    public:
        virtual ~ServedMessage() = default;
        [[nodiscard]] virtual bool isQuery() const = 0;
        /// The reply to a payload that came with the right secret through the right kind of port.
        [[nodiscard]] virtual std::optional<Bytes> serve(const MessagePortServer& server,
                                                         const Bytes& payload) const = 0;
    };

    template <class Message>
    class Served;

private:
    struct Generation;

    void portLoop(const std::shared_ptr<Generation>& generation, Endpoint endpoint);
    [[nodiscard]] std::optional<Bytes> dispatch(std::int32_t identifier, const std::optional<Bytes>& frame,
                                                bool fromQueryPort, const std::optional<Bytes>& secret) const;
    void deliverCommand(std::function<void()> command) const;

    /// Runs `operation` on the pool and waits for its reply up to `timeout`; then logs and answers with
    /// `fallback`, or nothing without one.
    [[nodiscard]] std::optional<Bytes>
    awaitHandler(std::string_view label, Duration timeout,
                 const std::function<std::optional<Bytes>()>& fallback,
                 std::function<Task<std::optional<Bytes>>()> operation) const;

    Logger logger_{"LyrewaveKit", "MessagePortServer"};
    std::map<MessageType, std::unique_ptr<ServedMessage>> served_;
    std::optional<Bytes> expectedSecret_;
    std::shared_ptr<Generation> running_;
    Lifetime lifetime_;

    std::mutex threadsMutex_;
    std::condition_variable threadEnded_;
    int threadCount_ = 0;
};

} // namespace lyrewave

#include "LyrewaveKit/MessagePort/MessagePortServedMessages.h"
