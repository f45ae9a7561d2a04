#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Async/Instant.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Base/FileDescriptor.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>

namespace lyrewave {

/// The sending end of a named port: one connection, which carries any number of requests in turn. Use it
/// from one thread at a time; it waits in `poll`, never in an event loop.
class RemoteMessagePort {
public:
    /// Connects to the port of that name. Nothing when no live process serves it, or when the process that
    /// does runs as another user.
    [[nodiscard]] static std::unique_ptr<RemoteMessagePort> connect(std::string_view name);

    /// False once the port has closed the connection, or an exchange failed or timed out. A reply that comes
    /// after its time-out can therefore never answer a later request.
    [[nodiscard]] bool isValid();
    /// Whether no exchange has failed or timed out: `isValid` without the look for a hang-up, which the next
    /// `isValid` makes.
    [[nodiscard]] bool isOpen() const { return static_cast<bool>(socket_); }

    struct Result {
        /// One of `SendStatus`.
        std::int32_t status = 0;
        /// Absent when the port chose not to answer, and for a message that wants no reply.
        std::optional<Bytes> reply;

        bool operator==(const Result&) const = default;
    };

    /// Sends one message. With a receive time-out it waits for the reply; without one it returns once the
    /// message is handed over, and no reply comes. Data above the framing's maximum is refused unsent.
    /// With `clock`, the wait for the reply also ends once that clock has moved the receive time-out on
    /// from the end of the send.
    [[nodiscard]] Result send(std::int32_t identifier, ByteView data, Duration sendTimeout,
                              std::optional<Duration> receiveTimeout, Clock* clock = nullptr);

private:
    RemoteMessagePort(FileDescriptor socket, FileDescriptor alarmEvent)
        : socket_(std::move(socket)), alarmEvent_(std::move(alarmEvent)) {}

    /// Sets the timer on `kernelClock` to ring at `deadline`, making it first; whether it is set.
    [[nodiscard]] bool armKernelTimer(clockid_t kernelClock, Instant deadline);

    FileDescriptor socket_;
    /// Where the alarm of an injected clock rings, one exchange after another.
    FileDescriptor alarmEvent_;
    /// For a clock that the kernel keeps: a timer on it, set for each exchange.
    FileDescriptor kernelTimer_;
    clockid_t kernelTimerClock_ = 0;
};

} // namespace lyrewave
