#pragma once

#include "LyrewaveKit/MessagePort/PortMessage.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Async/Task.h"
#include "Platform/Log/Logger.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace lyrewave {

/// One message as a `PortServer` serves it: by its descriptor, with its owner's callback, which it holds
/// by reference, as it does a query's wait, so that the owner may set both at any time before `start()`.
/// An absent callback leaves the descriptor's fixed answer, or no reply.
class ServedMessage {
public:
    /// What the server lends to the serving of one message.
    struct Context {
        const Logger& logger;
        /// Expires with the server: a command whose turn comes after that is dropped.
        std::weak_ptr<const void> server;
    };

    virtual ~ServedMessage() = default;

    [[nodiscard]] virtual MessageType type() const = 0;
    /// Whether it is served on the query ports; by the kind of its descriptor.
    [[nodiscard]] virtual bool isQuery() const = 0;
    /// The reply to a payload that came with the right secret through the right kind of port.
    [[nodiscard]] virtual std::optional<Bytes> serve(const Bytes& payload, const Context& context) const = 0;
    /// Reads any bytes as each type that the message carries: what the fuzzer walks.
    virtual void decodeAll(ByteView bytes) const = 0;
};

namespace Serving {

/// Runs `operation` and waits for its reply up to `timeout`; then logs that `label` timed out and answers
/// with `fallback`, or nothing without one. The calling thread runs the operation's steps while it waits,
/// so that the reply is made where it is awaited; an operation hands work that may block to an executor of
/// its own. A late operation runs on, on the pool; its reply is dropped.
[[nodiscard]] std::optional<Bytes> awaitAnswer(const Logger& logger, std::string_view label, Duration timeout,
                                               const std::function<std::optional<Bytes>()>& fallback,
                                               std::function<Task<std::optional<Bytes>>()> operation);

/// Runs `command` on the main executor, after the commands handed over before it, unless `server` has
/// expired by then.
void deliverCommand(std::weak_ptr<const void> server, std::function<void()> command);

template <class Response>
std::optional<Bytes> encoded(const std::optional<Response>& response) {
    return response ? XPCCodableHelpers::encode(*response) : std::nullopt;
}

template <class Request, class Response, class Result>
class Query final : public ServedMessage {
public:
    using Message = QueryMessage<Request, Response, Result>;
    using Callback = std::function<Task<Response>(Request)>;

    /// Without `timeout`, the descriptor's wait.
    Query(const Message& message, const Callback& callback, const Duration* timeout)
        : message_(message), callback_(callback), timeout_(timeout ? timeout : &message_.answerTimeout) {}

    [[nodiscard]] MessageType type() const override { return message_.type; }
    [[nodiscard]] bool isQuery() const override { return true; }

    [[nodiscard]] std::optional<Bytes> serve(const Bytes& payload, const Context& context) const override {
        std::optional<Request> request = XPCCodableHelpers::decode<Request>(payload);
        const auto& answers = message_.server;
        if (!request) {
            if (!answers.undecodableLine.empty())
                context.logger.error("%{public}s", answers.undecodableLine);
            return answers.undecodable ? encoded(answers.undecodable()) : std::nullopt;
        }
        if (!callback_)
            return answers.unhandled ? encoded(answers.unhandled(*request)) : std::nullopt;
        std::function<std::optional<Bytes>()> fallback;
        if (answers.late)
            fallback = [late = answers.late, request = *request] { return encoded(late(request)); };
        return awaitAnswer(
            context.logger, message_.label, *timeout_, fallback,
            [callback = callback_, request = std::move(*request)]() -> Task<std::optional<Bytes>> {
                co_return XPCCodableHelpers::encode(co_await callback(request));
            });
    }

    void decodeAll(ByteView bytes) const override {
        static_cast<void>(XPCCodableHelpers::decode<Request>(bytes));
        static_cast<void>(XPCCodableHelpers::decode<Response>(bytes));
    }

private:
    const Message message_;
    const Callback& callback_;
    const Duration* const timeout_;
};

template <class Value>
class Command final : public ServedMessage {
public:
    using Message = CommandMessage<Value>;
    using Callback = std::function<void(Value)>;

    Command(const Message& message, const Callback& callback) : message_(message), callback_(callback) {}

    [[nodiscard]] MessageType type() const override { return message_.type; }
    [[nodiscard]] bool isQuery() const override { return false; }

    /// Only the first byte counts; an empty payload, or a byte that names no value, is dropped.
    [[nodiscard]] std::optional<Bytes> serve(const Bytes& payload, const Context& context) const override {
        if (payload.empty())
            return std::nullopt;
        if (const std::optional<Value> value = message_.read(payload.front()))
            deliverCommand(context.server, [&callback = callback_, value = *value] {
                if (callback)
                    callback(value);
            });
        return std::nullopt;
    }

    void decodeAll(ByteView bytes) const override {
        if (!bytes.empty())
            static_cast<void>(message_.read(bytes.front()));
    }

private:
    const Message message_;
    const Callback& callback_;
};

/// The reply is the callback's value, written by the descriptor; or, for an `Answer` of `Bytes`, the
/// callback's bytes as they are.
template <class Reply, class Answer>
class Immediate final : public ServedMessage {
public:
    using Message = ImmediateMessage<Reply>;
    using Callback = std::function<std::optional<Answer>()>;

    Immediate(const Message& message, const Callback& callback) : message_(message), callback_(callback) {}

    [[nodiscard]] MessageType type() const override { return message_.type; }
    [[nodiscard]] bool isQuery() const override { return false; }

    /// The payload says nothing.
    [[nodiscard]] std::optional<Bytes> serve(const Bytes&, const Context&) const override {
        if (!callback_)
            return std::nullopt;
        std::optional<Answer> answer = callback_();
        if constexpr (std::same_as<Answer, Bytes>)
            return answer;
        else
            return answer ? message_.write(*answer) : std::nullopt;
    }

    void decodeAll(ByteView bytes) const override { static_cast<void>(message_.read(bytes)); }

private:
    const Message message_;
    const Callback& callback_;
};

} // namespace Serving

/// `message`, answered by `callback` and waited for up to `timeout`, both held by reference.
template <class Request, class Response, class Result>
[[nodiscard]] std::unique_ptr<ServedMessage> served(const QueryMessage<Request, Response, Result>& message,
                                                    const std::function<Task<Response>(Request)>& callback,
                                                    const Duration& timeout) {
    return std::make_unique<Serving::Query<Request, Response, Result>>(message, callback, &timeout);
}

/// `message`, answered by `callback`, held by reference, and waited for as long as its descriptor says.
template <class Request, class Response, class Result>
[[nodiscard]] std::unique_ptr<ServedMessage> served(const QueryMessage<Request, Response, Result>& message,
                                                    const std::function<Task<Response>(Request)>& callback) {
    return std::make_unique<Serving::Query<Request, Response, Result>>(message, callback, nullptr);
}

template <class Value>
[[nodiscard]] std::unique_ptr<ServedMessage> served(const CommandMessage<Value>& message,
                                                    const std::function<void(Value)>& callback) {
    return std::make_unique<Serving::Command<Value>>(message, callback);
}

template <class Reply>
[[nodiscard]] std::unique_ptr<ServedMessage> served(const ImmediateMessage<Reply>& message,
                                                    const std::function<std::optional<Reply>()>& callback) {
    return std::make_unique<Serving::Immediate<Reply, Reply>>(message, callback);
}

/// `message`, answered with the bytes that `callback` gives, already written.
template <class Reply>
[[nodiscard]] std::unique_ptr<ServedMessage>
servedAsWritten(const ImmediateMessage<Reply>& message,
                const std::function<std::optional<Bytes>()>& callback) {
    return std::make_unique<Serving::Immediate<Reply, Bytes>>(message, callback);
}

} // namespace lyrewave
