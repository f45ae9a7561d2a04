/*
 * Turns a payload into reply bytes in one of three ways, chosen by template specialization on the
 * descriptor's kind. A query is decoded, run as a task and waited for; a command is handed on and
 * gets no reply; an immediate message is answered by a direct call on the serving thread.
 * `MessagePortServer::handler` finds or makes the matching entry and gives out its handler for the
 * owner to fill. The serving code reads handlers without a lock, so they must be set before the
 * ports open.
 */
#pragma once

// How the server serves each kind of message, by its descriptor. Included by MessagePortServer.h.

#include "LyrewaveKit/MessagePort/MessagePortServer.h"

#include <stdexcept>

namespace lyrewave {

template <class Request, class Response, class Result>
class MessagePortServer::Served<QueryMessage<Request, Response, Result>> final : public ServedMessage {
public:
    using Message = QueryMessage<Request, Response, Result>;

    // The descriptor's wait is only the initial value; the owner can change it through `handler`.
    explicit Served(const Message& descriptor)
        : message(descriptor), handler{.timeout = descriptor.answerTimeout} {}

    [[nodiscard]] bool isQuery() const override { return true; }

    [[nodiscard]] std::optional<Bytes> serve(const MessagePortServer& server,
                                             const Bytes& payload) const override {
        // An undecodable payload never reaches the handler. The descriptor may supply a log line
        // and a reply for it; without a reply the sender gets nothing.
        std::optional<Request> request = XPCCodableHelpers::decode<Request>(payload);
        if (!request) {
            if (!message.server.undecodableLine.empty())
                server.logger_.error("%{public}s", message.server.undecodableLine);
            return message.server.undecodable ? encoded(message.server.undecodable()) : std::nullopt;
        }
        if (!handler.callback)
            return message.server.unhandled ? encoded(message.server.unhandled(*request)) : std::nullopt;
        // Stays empty when the descriptor has no late answer. It copies the request, and must do
        // so before the operation below moves it away.
        std::function<std::optional<Bytes>()> fallback;
        if (message.server.late)
            fallback = [late = message.server.late, request = *request] { return encoded(late(request)); };
        // The callback and the request are held by value, not by reference into this object or
        // this call. The coroutine reads them from the closure, which must live until the task
        // ends.
        return server.awaitHandler(
            message.label, handler.timeout, fallback,
            [callback = handler.callback, request = std::move(*request)]() -> Task<std::optional<Bytes>> {
                co_return XPCCodableHelpers::encode(co_await callback(request));
            });
    }

    const Message message;
    ServerHandler<Message> handler;

private:
    // An absent response stays absent, so a descriptor may decline to answer.
    static std::optional<Bytes> encoded(const std::optional<Response>& response) {
        return response ? XPCCodableHelpers::encode(*response) : std::nullopt;
    }
};

template <class Value>
class MessagePortServer::Served<CommandMessage<Value>> final : public ServedMessage {
public:
    using Message = CommandMessage<Value>;

    explicit Served(const Message& descriptor) : message(descriptor) {}

    [[nodiscard]] bool isQuery() const override { return false; }

    /// Only the first byte counts; an empty payload, or a byte that names no value, is dropped.
    [[nodiscard]] std::optional<Bytes> serve(const MessagePortServer& server,
                                             const Bytes& payload) const override {
        if (payload.empty())
            return std::nullopt;
        // The reply is empty whether the value was delivered or dropped, so the sender cannot tell
        // the two apart.
        if (const std::optional<Value> value = message.read(payload.front()))
            server.deliverCommand([&callback = handler.callback, value = *value] {
                // The callback is looked up when the command runs, not when it is queued, through
                // a reference into this object.
                if (callback)
                    callback(value);
            });
        return std::nullopt;
    }

    const Message message;
    ServerHandler<Message> handler;
};

template <class Reply>
class MessagePortServer::Served<ImmediateMessage<Reply>> final : public ServedMessage {
public:
    using Message = ImmediateMessage<Reply>;

    explicit Served(const Message& descriptor) : message(descriptor) {}

    [[nodiscard]] bool isQuery() const override { return false; }

    /// The payload says nothing.
    [[nodiscard]] std::optional<Bytes> serve(const MessagePortServer&, const Bytes&) const override {
        // Runs within the port's own thread, so a slow callback holds up the messages behind it.
        if (!handler.callback)
            return std::nullopt;
        const std::optional<Reply> reply = handler.callback();
        return reply ? message.write(*reply) : std::nullopt;
    }

    const Message message;
    ServerHandler<Message> handler;
};

// Repeated calls for one message give the same handler, and a registered message gives its
// registered one. The reference stays valid while the entry does, since the map holds it by
// pointer.
template <class Message>
ServerHandler<Message>& MessagePortServer::handler(const Message& message) {
    std::unique_ptr<ServedMessage>& entry = served_[message.type];
    if (!entry)
        entry = std::make_unique<Served<Message>>(message);
    // The map is keyed by message type alone, so an entry may belong to a different descriptor
    // class, for instance a command under a query's type. The checked cast turns that into an
    // exception.
    auto* const served = dynamic_cast<Served<Message>*>(entry.get());
    if (!served)
        throw std::logic_error("two descriptors of another kind share a message type");
    return served->handler;
}

} // namespace lyrewave
