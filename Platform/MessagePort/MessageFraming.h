#pragma once

#include "Platform/Base/Bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include <sys/types.h>

/// How requests and replies travel over a port's stream, little-endian:
///
///     request:  int32 identifier | uint32 flags (1: reply wanted) | uint32 length | data
///     reply:    uint32 flags (1: has data)                        | uint32 length | data
namespace lyrewave::MessageFraming {

/// The most data that a request or reply may carry.
inline constexpr std::uint32_t maximumLength = 64U << 20;
inline constexpr std::size_t requestHeaderSize = 12;
inline constexpr std::size_t replyHeaderSize = 8;
inline constexpr std::uint32_t wantsReplyFlag = 1;
inline constexpr std::uint32_t hasDataFlag = 1;

/// A stream that breaks the framing: its connection cannot be trusted with another message.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Request {
    std::int32_t identifier = 0;
    bool wantsReply = false;
    Bytes data;

    bool operator==(const Request&) const = default;
};

struct ReplyHeader {
    bool hasData = false;
    std::uint32_t length = 0;
};

/// The header of a request; data longer than `maximumLength` is refused by the caller.
[[nodiscard]] std::array<std::uint8_t, requestHeaderSize>
requestHeader(std::int32_t identifier, bool wantsReply, std::uint32_t length);

/// The header of a reply, which goes out in front of its data without being copied to it.
[[nodiscard]] std::array<std::uint8_t, replyHeaderSize> replyHeader(bool hasData, std::uint32_t length);

/// Sends, without waiting, what is left of a header and the data behind it once `sent` bytes of the two have
/// gone: what `sendmsg` returns. The data is sent from where it is.
[[nodiscard]] ssize_t sendRest(int socket, ByteView header, ByteView data, std::size_t sent);

/// Throws `ProtocolError` for a length above the maximum, or a length without data.
[[nodiscard]] ReplyHeader readReplyHeader(std::span<const std::uint8_t, replyHeaderSize> header);

/// Cuts the bytes of one connection, as they arrive in pieces of any size, into requests. It holds only
/// bytes that arrived: an announced length reserves nothing.
class RequestReader {
public:
    void append(ByteView bytes);

    /// The next complete request. Throws `ProtocolError` once a header announces too much.
    [[nodiscard]] std::optional<Request> next();

    /// Whether a request has begun but not ended.
    [[nodiscard]] bool isInsideRequest() const { return pending_.size() > taken_; }

    /// The memory that it holds for the bytes of requests that have not ended.
    [[nodiscard]] std::size_t heldSize() const { return pending_.capacity(); }

private:
    /// Requests are taken from the front by moving `taken_`; the bytes before it go only when more arrive,
    /// so that many small requests of one read cost their own size each, not that of all behind them.
    Bytes pending_;
    std::size_t taken_ = 0;
};

} // namespace lyrewave::MessageFraming
