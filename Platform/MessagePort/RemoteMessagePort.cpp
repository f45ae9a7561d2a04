#include "Platform/MessagePort/RemoteMessagePort.h"

#include "Platform/Async/ClockAlarm.h"
#include "Platform/Base/SystemCall.h"
#include "Platform/Log/Logger.h"
#include "Platform/MessagePort/MessageFraming.h"
#include "Platform/MessagePort/PeerCheck.h"
#include "Platform/MessagePort/PortFolder.h"
#include "Platform/MessagePort/SendStatus.h"

#include <algorithm>
#include <array>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/uio.h>
#include <sys/un.h>

namespace lyrewave {
namespace {

constexpr Logger logger = platformLogger("MessagePort");

using SteadyClock = std::chrono::steady_clock;

/// How long a connection may wait for a port whose queue of new connections is full.
constexpr timeval connectTimeout{.tv_sec = 1, .tv_usec = 0};

/// The most that one reply grows its buffer by before the bytes are there: enough for a state with its
/// artwork to be received into the one buffer that it ends in.
constexpr std::size_t growthStep = 4 << 20;

/// What the first read of a reply takes beyond its header.
constexpr std::size_t firstDataSize = 4096;

enum class Wait { ready, timedOut, failed };

/// Waits for the socket to become ready for `events`, until the deadline or until `alarm`, when there is
/// one, becomes readable. The latest deadline stands for none: the alarm alone ends the wait then.
Wait waitFor(int socket, short events, SteadyClock::time_point deadline, int alarm = -1) {
    for (;;) {
        const auto left = std::max(deadline - SteadyClock::now(), SteadyClock::duration::zero());
        const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
        const timespec timeout{.tv_sec = seconds.count(),
                               .tv_nsec = std::chrono::nanoseconds(left - seconds).count()};
        // A negative descriptor is left out by `ppoll`.
        std::array<pollfd, 2> entries{pollfd{.fd = socket, .events = events, .revents = 0},
                                      pollfd{.fd = alarm, .events = POLLIN, .revents = 0}};
        const int count = ::ppoll(entries.data(), entries.size(),
                                  deadline == SteadyClock::time_point::max() ? nullptr : &timeout, nullptr);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Wait::failed;
        if (count == 0 || (entries[0].revents == 0 && entries[1].revents != 0))
            return Wait::timedOut;
        // A hang-up with bytes still to read is seen when they are read.
        return (entries[0].revents & events) != 0 ? Wait::ready : Wait::failed;
    }
}

/// Reads exactly `bytes.size()` bytes, or says why not.
Wait receive(int socket, std::span<std::uint8_t> bytes, SteadyClock::time_point deadline, int alarm) {
    while (!bytes.empty()) {
        const ssize_t count =
            retryingInterrupted([&] { return ::recv(socket, bytes.data(), bytes.size(), MSG_DONTWAIT); });
        if (count > 0) {
            bytes = bytes.subspan(count);
            continue;
        }
        if (count == 0 || errno != EAGAIN)
            return Wait::failed;
        if (const Wait wait = waitFor(socket, POLLIN, deadline, alarm); wait != Wait::ready)
            return wait;
    }
    return Wait::ready;
}

/// Reads at least the whole header, and into `spare` whatever follows it in the same reads: the number of
/// bytes read. It waits before its first read, since a reply is never there as soon as its request has gone.
Wait receiveHeader(int socket, std::span<std::uint8_t> header, std::span<std::uint8_t> spare,
                   std::size_t& received, SteadyClock::time_point deadline, int alarm) {
    received = 0;
    for (bool mayHaveMore = false;;) {
        if (!mayHaveMore)
            if (const Wait wait = waitFor(socket, POLLIN, deadline, alarm); wait != Wait::ready)
                return wait;
        std::array<iovec, 2> parts{iovec{header.data() + received, header.size() - received},
                                   iovec{spare.data(), spare.size()}};
        msghdr message{};
        message.msg_iov = parts.data();
        message.msg_iovlen = parts.size();
        const ssize_t count = retryingInterrupted([&] { return ::recvmsg(socket, &message, MSG_DONTWAIT); });
        if (count > 0) {
            received += static_cast<std::size_t>(count);
            if (received >= header.size())
                return Wait::ready;
            mayHaveMore = true;
            continue;
        }
        if (count == 0 || errno != EAGAIN)
            return Wait::failed;
        mayHaveMore = false;
    }
}

} // namespace

std::unique_ptr<RemoteMessagePort> RemoteMessagePort::connect(std::string_view name) {
    const std::optional<Path> path = PortFolder::socketPath(name);
    if (!path)
        return nullptr;
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return nullptr;
    const sockaddr_un address = PortFolder::socketAddress(*path);
    // A blocking connect waits for room in the port's queue, but no longer than the send time-out allows.
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &connectTimeout, sizeof connectTimeout);
    if (retryingInterrupted([&] {
            return ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }) != 0)
        return nullptr;
    if (!isOwnUser(socket)) {
        logger.error("port %{public}s refused: it is served by another user", name);
        return nullptr;
    }
    FileDescriptor alarmEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!alarmEvent)
        return nullptr;
    return std::unique_ptr<RemoteMessagePort>(
        new RemoteMessagePort(std::move(socket), std::move(alarmEvent)));
}

bool RemoteMessagePort::armKernelTimer(clockid_t kernelClock, Instant deadline) {
    if (!kernelTimer_ || kernelTimerClock_ != kernelClock) {
        kernelTimer_ = FileDescriptor(::timerfd_create(kernelClock, TFD_CLOEXEC | TFD_NONBLOCK));
        kernelTimerClock_ = kernelClock;
        if (!kernelTimer_)
            return false;
    }
    // Never zero, which would disarm it.
    const Duration sinceEpoch = std::max(deadline.time_since_epoch(), Duration(1));
    const itimerspec setting{.it_value = {.tv_sec = sinceEpoch / 1s, .tv_nsec = (sinceEpoch % 1s).count()}};
    return ::timerfd_settime(kernelTimer_.get(), TFD_TIMER_ABSTIME, &setting, nullptr) == 0;
}

bool RemoteMessagePort::isValid() {
    if (!socket_)
        return false;
    // The port never speaks unasked, so anything to read is its hang-up.
    pollfd entry{.fd = socket_.get(), .events = POLLIN | POLLRDHUP, .revents = 0};
    if (retryingInterrupted([&] { return ::poll(&entry, 1, 0); }) != 0)
        socket_ = {};
    return static_cast<bool>(socket_);
}

RemoteMessagePort::Result RemoteMessagePort::send(std::int32_t identifier, ByteView data,
                                                  Duration sendTimeout,
                                                  std::optional<Duration> receiveTimeout, Clock* clock) {
    if (!socket_ || data.size() > MessageFraming::maximumLength)
        return {SendStatus::portFailed, std::nullopt};
    const int socket = socket_.get();
    const auto failed = [&](std::int32_t status) {
        socket_ = {};
        return Result{status, std::nullopt};
    };

    const auto sendDeadline = SteadyClock::now() + sendTimeout;
    const auto header = MessageFraming::requestHeader(identifier, receiveTimeout.has_value(),
                                                      static_cast<std::uint32_t>(data.size()));
    std::size_t sent = 0;
    const std::size_t total = header.size() + data.size();
    while (sent < total) {
        const ssize_t count = MessageFraming::sendRest(socket, header, data, sent);
        if (count >= 0) {
            sent += count;
            continue;
        }
        if (errno != EAGAIN)
            return failed(SendStatus::portFailed);
        if (const Wait wait = waitFor(socket, POLLOUT, sendDeadline); wait != Wait::ready)
            return failed(wait == Wait::timedOut ? SendStatus::sendTimedOut : SendStatus::portFailed);
    }
    if (!receiveTimeout)
        return {SendStatus::success, std::nullopt};

    auto receiveDeadline = SteadyClock::now() + *receiveTimeout;
    std::optional<ClockAlarm> alarm;
    int alarmDescriptor = -1;
    if (clock) {
        if (const std::optional<clockid_t> kernelClock = clock->kernelClock();
            kernelClock && armKernelTimer(*kernelClock, clock->now() + *receiveTimeout)) {
            // The kernel keeps the clock's time: its timer bounds the wait alone, since that time never runs
            // behind the steady clock's, and nothing of the clock's own is needed. One that rings after the
            // exchange wakes nobody, and the next exchange sets it anew.
            alarmDescriptor = kernelTimer_.get();
            receiveDeadline = SteadyClock::time_point::max();
        } else {
            alarm.emplace(*clock, *receiveTimeout, alarmEvent_.get());
            alarmDescriptor = alarm->descriptor();
        }
    }
    const auto statusOf = [](Wait wait) {
        return wait == Wait::timedOut ? SendStatus::receiveTimedOut : SendStatus::portFailed;
    };
    std::array<std::uint8_t, MessageFraming::replyHeaderSize> replyHeader{};
    // All of a small reply comes with its header, in one read.
    std::array<std::uint8_t, firstDataSize> firstData{};
    std::size_t received = 0;
    if (const Wait wait =
            receiveHeader(socket, replyHeader, firstData, received, receiveDeadline, alarmDescriptor);
        wait != Wait::ready)
        return failed(statusOf(wait));
    const std::size_t firstDataLength = received - replyHeader.size();
    MessageFraming::ReplyHeader reply;
    try {
        reply = MessageFraming::readReplyHeader(replyHeader);
        // The port never speaks unasked, so nothing follows the reply.
        if (firstDataLength > reply.length)
            throw MessageFraming::ProtocolError("a reply runs on past its length");
    } catch (const MessageFraming::ProtocolError& error) {
        logger.error("a port broke the framing: %{public}s", error);
        return failed(SendStatus::portFailed);
    }
    if (!reply.hasData)
        return {SendStatus::success, std::nullopt};

    Bytes bytes(std::min<std::size_t>(reply.length, growthStep));
    std::copy_n(firstData.begin(), firstDataLength, bytes.begin());
    for (std::size_t begin = firstDataLength;;) {
        if (const Wait wait =
                receive(socket, std::span(bytes).subspan(begin), receiveDeadline, alarmDescriptor);
            wait != Wait::ready)
            return failed(statusOf(wait));
        if (bytes.size() == reply.length)
            break;
        begin = bytes.size();
        bytes.resize(std::min<std::size_t>(reply.length, 2 * begin));
    }
    return {SendStatus::success, std::move(bytes)};
}

} // namespace lyrewave
