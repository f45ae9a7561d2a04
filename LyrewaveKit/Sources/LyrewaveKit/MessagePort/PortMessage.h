#pragma once

#include "LyrewaveKit/MessagePort/MessageType.h"
#include "Platform/Async/Instant.h"
#include "Platform/Base/Bytes.h"

#include <optional>
#include <string_view>

namespace lyrewave {

// A descriptor says once all that the two ends do with one message: the client's query, the server's
// dispatch and the fuzzer all follow it. Each is a constant beside the types that it carries, in the
// component that owns them; the kit's `MessagePortServer` serves each with one of its callbacks.

/// A query on the query ports: a JSON request, answered by the owner's asynchronous callback with a JSON
/// response. Every function given here answers where the other end cannot.
template <class RequestType, class ResponseType, class ResultType = ResponseType>
struct QueryMessage {
    using Request = RequestType;
    using Response = ResponseType;
    /// What the client's query gives: the response, or a fixed answer of its own.
    using Result = ResultType;

    MessageType type;
    /// Names it in the server's time-out line.
    std::string_view label;
    /// How long the client waits for the reply, once it is sent.
    Duration receiveTimeout;
    /// How long the server waits for its owner's callback, unless the owner sets another wait.
    Duration answerTimeout;

    /// The client's answers where no response comes.
    struct ClientAnswers {
        /// Nothing was sent: refused by the client, no secret or no query port.
        Result (*notSent)(const Request&);
        /// It waited too long behind other queries of its slot.
        Result (*expiredInQueue)(const Request&);
        /// Sent, with a non-zero status.
        Result (*failed)(const Request&, std::int32_t status);
        /// Sent, but no reply that reads as the response came back.
        Result (*unanswered)(const Request&);
        /// The request did not encode.
        Result (*unencodable)(const Request&);
        /// Logged at error level when the request does not encode; empty for none.
        std::string_view unencodableLine = {};
    };
    ClientAnswers client;

    /// The server's answers where its owner gives none; a null function, or one that gives nothing, means
    /// no reply.
    struct ServerAnswers {
        /// The payload does not decode as the request.
        std::optional<Response> (*undecodable)() = nullptr;
        /// Logged at error level then; empty for none.
        std::string_view undecodableLine = {};
        /// The owner has no callback for it.
        std::optional<Response> (*unhandled)(const Request&) = nullptr;
        /// The callback did not answer within the wait.
        std::optional<Response> (*late)(const Request&) = nullptr;
    };
    ServerAnswers server;
};

/// A one-byte command to the main port, handed to the owner's callback on the main executor; no reply.
template <class ValueType>
struct CommandMessage {
    using Value = ValueType;

    MessageType type;
    std::uint8_t (*write)(Value);
    /// Nothing for a byte that names no value.
    std::optional<Value> (*read)(std::uint8_t);
    /// How long the client may take to hand it over.
    Duration sendTimeout;
};

/// A request to the main port with an empty payload, answered at once on the port's thread by the owner's
/// synchronous callback.
template <class ReplyType>
struct ImmediateMessage {
    using Reply = ReplyType;

    MessageType type;
    /// Nothing when the reply cannot be written: then no reply goes.
    std::optional<Bytes> (*write)(const Reply&);
    std::optional<Reply> (*read)(ByteView);
    /// The client's, for a message that it sends; zero where each sender sets its own.
    Duration sendTimeout{};
    Duration receiveTimeout{};
};

} // namespace lyrewave
