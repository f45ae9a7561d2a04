#pragma once

#include "LyrewaveKit/MessagePort/PortMessage.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/Task.h"
#include "Platform/Log/Logger.h"
#include "Platform/MessagePort/RemoteMessagePort.h"
#include "Platform/MessagePort/SendStatus.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace lyrewave {

/// The sending end of the message ports: the main port, found on request and kept until an exchange on it
/// fails, and four query slots, each a query port's connection on a serial executor of its own. Every
/// message is sealed with the secret read anew for it. Knows no message of its own: the kit's
/// `MessagePortClient` speaks through it.
///
/// Lives on the main executor. A main-port exchange holds it for at most its time-outs; a query waits on
/// its slot's executor and never holds it. A query ends at once, with `CancellationError`, when its task is
/// cancelled, and may outlive the client: nothing of the client is used once it has been handed to a slot.
class PortClient {
public:
    /// Gives the connection secret for each message. Called on any thread.
    using SecretSource = std::function<std::optional<Bytes>()>;

    /// The outcome of one query exchange.
    struct Sent {
        std::int32_t status = 0;
        std::optional<Bytes> reply;
        bool operator==(const Sent&) const = default;
    };
    /// Refused by the client, or without a secret or a query port.
    struct NotSent {
        bool operator==(const NotSent&) const = default;
    };
    /// Waited more than five seconds behind other queries of its slot.
    struct ExpiredInQueue {
        bool operator==(const ExpiredInQueue&) const = default;
    };
    using QueryOutcome = std::variant<Sent, NotSent, ExpiredInQueue>;

    static constexpr std::size_t querySlotCount = 4;

    /// The query ports are `portBaseName` followed by ".query." and their index.
    PortClient(std::string portBaseName, SecretSource secret, Clock& clock);
    PortClient(const PortClient&) = delete;
    PortClient& operator=(const PortClient&) = delete;
    ~PortClient();

    /// Looks the main port up anew; whether it is there.
    bool connect();
    /// Lets go of the main port, and has every query slot let go of its own before its next query.
    void disconnect();
    [[nodiscard]] bool hasMainPort() const { return remotePort_ != nullptr; }

    /// One request to the main port, waited for up to the message's receive time-out. Nothing when no frame
    /// could be sealed; otherwise the main port's result, which it needs to have.
    template <class Reply>
    [[nodiscard]] std::optional<RemoteMessagePort::Result> request(const ImmediateMessage<Reply>& message) {
        return exchange(message.type, std::nullopt, message.sendTimeout, message.receiveTimeout);
    }

    /// One command to the main port, handed over without waiting for a reply. Nothing when no frame could be
    /// sealed; otherwise the send status. Needs the main port.
    template <class Value>
    [[nodiscard]] std::optional<std::int32_t> send(const CommandMessage<Value>& message, Value value) {
        const std::optional<RemoteMessagePort::Result> result =
            exchange(message.type, Bytes{message.write(value)}, message.sendTimeout, std::nullopt);
        return result ? std::optional(result->status) : std::nullopt;
    }

    /// One query on the query ports. It always produces its result: the message's fixed answer where the
    /// main app cannot answer.
    template <class Request, class Response, class Result>
    Task<Result> query(QueryMessage<Request, Response, Result> message, Request request);

    /// Every query is refused while the owner answers them itself.
    void refuseQueries(bool refuses) { refusesQueries_ = refuses; }

    /// The least loaded slot, ties going to the first in turn after `after`, so that equal slots take turns.
    [[nodiscard]] static std::size_t pickQuerySlot(std::span<const int> load,
                                                   std::optional<std::size_t> after);

private:
    class QuerySlot;

    [[nodiscard]] std::optional<Bytes> seal(const std::optional<Bytes>& payload) const;
    [[nodiscard]] std::optional<RemoteMessagePort::Result> exchange(MessageType type,
                                                                    const std::optional<Bytes>& payload,
                                                                    Duration sendTimeout,
                                                                    std::optional<Duration> receiveTimeout);
    Task<QueryOutcome> sendQuery(MessageType type, Bytes payload, Duration receiveTimeout);

    Logger logger_{"LyrewaveKit", "MessagePortClient"};
    std::unique_ptr<RemoteMessagePort> remotePort_;
    std::array<std::shared_ptr<QuerySlot>, querySlotCount> querySlots_;
    std::optional<std::size_t> lastQuerySlot_;
    bool refusesQueries_ = false;
    std::string portBaseName_;
    SecretSource secret_;
    Clock& clock_;
};

template <class Request, class Response, class Result>
Task<Result> PortClient::query(QueryMessage<Request, Response, Result> message, Request request) {
    const std::optional<Bytes> payload = XPCCodableHelpers::encode(request);
    if (!payload) {
        if (!message.client.unencodableLine.empty())
            logger_.error("%{public}s", message.client.unencodableLine);
        co_return message.client.unencodable(request);
    }
    const QueryOutcome outcome = co_await sendQuery(message.type, *payload, message.receiveTimeout);
    if (std::holds_alternative<NotSent>(outcome))
        co_return message.client.notSent(request);
    if (std::holds_alternative<ExpiredInQueue>(outcome))
        co_return message.client.expiredInQueue(request);
    const Sent& sent = std::get<Sent>(outcome);
    if (sent.status != SendStatus::success)
        co_return message.client.failed(request, sent.status);
    if (sent.reply)
        if (std::optional<Response> response = XPCCodableHelpers::decode<Response>(*sent.reply)) {
            if constexpr (std::same_as<Result, std::optional<Response>>)
                co_return response;
            else
                co_return Result(std::move(*response));
        }
    co_return message.client.unanswered(request);
}

} // namespace lyrewave
