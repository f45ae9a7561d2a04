#pragma once

#include "LyrewaveKit/MessagePort/MessagePortServer.h"

#include <tuple>
#include <vector>

namespace lyrewave {

/// The messages that a server serves, filled by whoever composes it: each component that carries messages
/// lists its descriptors in a tuple `all`, and the composition adds those tuples. Nothing registers itself
/// while the program starts, so no order of static initialisation matters.
class MessageRegistry {
public:
    struct Entry {
        MessageType type;
        /// A server's way of serving it.
        std::function<std::unique_ptr<MessagePortServer::ServedMessage>()> serve;
        /// Reads any bytes as each type that the message carries; for the fuzzer.
        std::function<void(ByteView)> decodeAll;
    };

    /// Throws `std::logic_error` for a type that is registered already.
    template <class Message>
    MessageRegistry& add(const Message& message) {
        for (const Entry& entry : entries_)
            if (entry.type == message.type)
                throw std::logic_error("a message type is registered twice");
        entries_.push_back(
            {message.type,
             [message] { return std::make_unique<MessagePortServer::Served<Message>>(message); },
             [message](ByteView bytes) { decodeAll(message, bytes); }});
        return *this;
    }

    template <class... Messages>
    MessageRegistry& add(const std::tuple<Messages...>& messages) {
        std::apply([this](const auto&... message) { (this->add(message), ...); }, messages);
        return *this;
    }

    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

private:
    template <class Request, class Response, class Result>
    static void decodeAll(const QueryMessage<Request, Response, Result>&, ByteView bytes) {
        static_cast<void>(XPCCodableHelpers::decode<Request>(bytes));
        static_cast<void>(XPCCodableHelpers::decode<Response>(bytes));
    }
    template <class Value>
    static void decodeAll(const CommandMessage<Value>& message, ByteView bytes) {
        if (!bytes.empty())
            static_cast<void>(message.read(bytes.front()));
    }
    template <class Reply>
    static void decodeAll(const ImmediateMessage<Reply>& message, ByteView bytes) {
        static_cast<void>(message.read(bytes));
    }

    std::vector<Entry> entries_;
};

} // namespace lyrewave
