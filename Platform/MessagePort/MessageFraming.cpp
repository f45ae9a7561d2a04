/*
 * Turns requests and replies into a fixed header followed by data, and back. A sender builds the
 * header, then calls `sendRest` with the growing count of bytes gone until both parts are out.
 * Arriving request bytes enter a `RequestReader` through `append`, and `next` gives one complete
 * request per call, until too few bytes remain. Both directions share the field offsets and the
 * length limit, so a change to one side must be made to the other.
 */
#include "Platform/MessagePort/MessageFraming.h"

#include "Platform/Base/SystemCall.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <sys/socket.h>
#include <sys/uio.h>

namespace lyrewave::MessageFraming {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the framing is written as the processor stores it");

template <class T>
T load(const std::uint8_t* bytes) {
    // Copying works at any alignment, which matters because a header begins wherever the request
    // before it ended.
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <class T>
void store(std::uint8_t* bytes, T value) {
    std::memcpy(bytes, &value, sizeof value);
}

/// What a reader keeps of its buffer once the request that needed more has been taken.
constexpr std::size_t retainedCapacity = 256 * 1024;

} // namespace

std::array<std::uint8_t, requestHeaderSize> requestHeader(std::int32_t identifier, bool wantsReply,
                                                          std::uint32_t length) {
    // Identifier 7 with a reply wanted and 300 bytes of data gives 07 00 00 00, 01 00 00 00, 2C 01
    // 00 00.
    std::array<std::uint8_t, requestHeaderSize> header{};
    store(header.data(), identifier);
    store(header.data() + 4, wantsReply ? wantsReplyFlag : 0U);
    store(header.data() + 8, length);
    return header;
}

std::array<std::uint8_t, replyHeaderSize> replyHeader(bool hasData, std::uint32_t length) {
    std::array<std::uint8_t, replyHeaderSize> header{};
    store(header.data(), hasData ? hasDataFlag : 0U);
    store(header.data() + 4, length);
    return header;
}

ssize_t sendRest(int socket, ByteView header, ByteView data, std::size_t sent) {
    std::array<iovec, 2> parts{};
    std::size_t partCount = 0;
    if (sent < header.size())
        parts[partCount++] = {const_cast<std::uint8_t*>(header.data()) + sent, header.size() - sent};
    // With an 8-byte header, 10 bytes of data and `sent` at 11, the header is left out and the
    // last 7 bytes go, from offset 3.
    const std::size_t dataSent = sent > header.size() ? sent - header.size() : 0;
    if (dataSent < data.size())
        parts[partCount++] = {const_cast<std::uint8_t*>(data.data()) + dataSent, data.size() - dataSent};
    const msghdr message{.msg_name = nullptr,
                         .msg_namelen = 0,
                         .msg_iov = parts.data(),
                         .msg_iovlen = partCount,
                         .msg_control = nullptr,
                         .msg_controllen = 0,
                         .msg_flags = 0};
    // A closed peer gives an error here instead of a SIGPIPE, and a full socket buffer gives
    // EAGAIN instead of a wait.
    return retryingInterrupted([&] { return ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT); });
}

ReplyHeader readReplyHeader(std::span<const std::uint8_t, replyHeaderSize> header) {
    const ReplyHeader result{(load<std::uint32_t>(header.data()) & hasDataFlag) != 0,
                             load<std::uint32_t>(header.data() + 4)};
    if (result.length > maximumLength)
        throw ProtocolError("a reply announces more than the most data allowed");
    if (!result.hasData && result.length != 0)
        throw ProtocolError("a reply without data has a length");
    return result;
}

void RequestReader::append(ByteView bytes) {
    // `taken_` counts from the front of the buffer, so it returns to zero together with this
    // erase.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken_));
    taken_ = 0;
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

std::optional<Request> RequestReader::next() {
    const std::size_t unread = pending_.size() - taken_;
    if (unread < requestHeaderSize)
        return std::nullopt;
    const std::uint8_t* const header = pending_.data() + taken_;
    const auto length = load<std::uint32_t>(header + 8);
    if (length > maximumLength)
        throw ProtocolError("a request announces more than the most data allowed");
    // The check for a whole header came first, so this subtraction cannot wrap. Nothing is taken
    // yet: a later call reads the same header again.
    if (unread - requestHeaderSize < length)
        return std::nullopt;

    const std::uint8_t* const data = header + requestHeaderSize;
    // The data is copied out, since the buffer may be cleared or moved below.
    Request request{load<std::int32_t>(header), (load<std::uint32_t>(header + 4) & wantsReplyFlag) != 0,
                    Bytes(data, data + length)};
    taken_ += requestHeaderSize + length;
    if (taken_ == pending_.size()) {
        pending_.clear();
        taken_ = 0;
    }
    // What a large request made room for is not kept for the small ones that follow.
    if (pending_.capacity() > retainedCapacity && pending_.size() - taken_ <= retainedCapacity / 2) {
        // Shrinking goes by size, so the bytes already taken must go first or they would keep
        // their room.
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken_));
        taken_ = 0;
        pending_.shrink_to_fit();
    }
    return request;
}

} // namespace lyrewave::MessageFraming
