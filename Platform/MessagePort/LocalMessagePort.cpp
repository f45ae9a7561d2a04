#include "Platform/MessagePort/LocalMessagePort.h"

#include "Platform/Base/SystemCall.h"
#include "Platform/Log/Logger.h"
#include "Platform/MessagePort/MessageFraming.h"
#include "Platform/MessagePort/PeerCheck.h"
#include "Platform/MessagePort/PortFolder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace lyrewave {
namespace {

constexpr Logger logger = platformLogger("MessagePort");

using SteadyClock = std::chrono::steady_clock;

/// Bytes taken from a socket at a time: enough for a state request many times over.
constexpr std::size_t chunkSize = 64 * 1024;

/// How long the listener rests when the process has no descriptor left for a new connection, unless a
/// connection ends before.
constexpr Duration listenerRest = 5s;

/// What the connections of a port may hold together of requests that have not ended: room for two of the
/// largest, as the buffer of one may hold up to twice its bytes.
constexpr std::size_t unfinishedLimit = 4 * std::size_t{MessageFraming::maximumLength};

/// One peer. While a reply waits to be written nothing more is read, so a peer that does not read its
/// replies cannot make the port buffer without end.
struct Connection {
    FileDescriptor socket;
    MessageFraming::RequestReader input;
    /// The reply that is going out: its header, then its data from where the handler left it.
    std::array<std::uint8_t, MessageFraming::replyHeaderSize> replyHeader{};
    Bytes replyData;
    /// Of header and data together; zero when no reply is going out.
    std::size_t replySize = 0;
    std::size_t written = 0;
    SteadyClock::time_point lastProgress = SteadyClock::now();
    bool isWaitingToWrite = false;
    bool hasEnded = false;

    [[nodiscard]] bool isWriting() const { return written < replySize; }
    [[nodiscard]] bool isUnderWay() const { return input.isInsideRequest() || isWriting(); }
};

class Server {
public:
    Server(int listener, int wakeUp, const LocalMessagePort::Handler& handler, Duration stallLimit,
           const std::atomic<bool>& isStopped)
        : listener_(listener),
          wakeUp_(wakeUp),
          handler_(handler),
          stallLimit_(stallLimit),
          isStopped_(isStopped),
          poller_(::epoll_create1(EPOLL_CLOEXEC)) {
        checked(poller_.get(), "epoll_create1");
        watch(listener_, EPOLLIN, EPOLL_CTL_ADD);
        watch(wakeUp_, EPOLLIN, EPOLL_CTL_ADD);
    }

    void run() {
        std::array<epoll_event, 64> events{};
        while (!isStopped_) {
            const int count = ::epoll_wait(poller_.get(), events.data(), events.size(), timeout());
            if (count < 0 && errno != EINTR)
                throw std::system_error(errno, std::generic_category(), "epoll_wait");
            std::vector<int> active;
            for (int index = 0; index < count && !isStopped_; ++index) {
                const int descriptor = events[index].data.fd;
                if (descriptor == listener_)
                    acceptAll();
                else if (descriptor != wakeUp_)
                    serve(descriptor, events[index].events);
                active.push_back(descriptor);
            }
            closeStalled(active);
            wakeListenerWhenRested();
        }
    }

private:
    void watch(int descriptor, std::uint32_t events, int operation) const {
        epoll_event event{.events = events, .data = {.fd = descriptor}};
        checked(::epoll_ctl(poller_.get(), operation, descriptor, &event), "epoll_ctl");
    }

    /// Until the earliest moment at which a stalled connection is to be closed; for ever when none is under
    /// way.
    [[nodiscard]] int timeout() const {
        std::optional<SteadyClock::time_point> earliest = listenerRestsUntil_;
        for (const auto& [descriptor, connection] : connections_)
            if (connection.isUnderWay())
                earliest = std::min(earliest.value_or(SteadyClock::time_point::max()),
                                    connection.lastProgress + stallLimit_);
        if (!earliest)
            return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*earliest - SteadyClock::now());
        return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
    }

    void acceptAll() {
        for (;;) {
            FileDescriptor socket(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (!socket) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // The connection stays queued; listening on would only wake this thread at once again.
                    if (!std::exchange(hasLoggedRest_, true))
                        logger.error("cannot accept a connection: %{public}s", std::strerror(errno));
                    checked(::epoll_ctl(poller_.get(), EPOLL_CTL_DEL, listener_, nullptr), "epoll_ctl");
                    listenerRestsUntil_ = SteadyClock::now() + listenerRest;
                    connectionCountAtRest_ = connections_.size();
                } else if (errno != EAGAIN) {
                    logger.error("cannot accept a connection: %{public}s", std::strerror(errno));
                }
                return;
            }
            hasLoggedRest_ = false;
            if (!isOwnUser(socket)) {
                logger.error("refused a connection of another user");
                continue;
            }
            const int descriptor = socket.get();
            watch(descriptor, EPOLLIN, EPOLL_CTL_ADD);
            connections_.emplace(descriptor, Connection{.socket = std::move(socket)});
        }
    }

    void serve(int descriptor, std::uint32_t events) {
        const auto found = connections_.find(descriptor);
        if (found == connections_.end())
            return;
        Connection& connection = found->second;
        try {
            if (connection.isWriting()) {
                // Requests that came in while the reply waited go first.
                if ((events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) != 0 && write(connection))
                    handleRequests(connection);
            } else {
                read(connection);
            }
        } catch (const MessageFraming::ProtocolError& error) {
            logger.error("closed a connection: %{public}s", error);
            connection.hasEnded = true;
        }
        if (connection.hasEnded)
            connections_.erase(found);
    }

    /// One chunk at a time: whatever else the peer has sent waits for its next turn, so that a peer that
    /// sends without pause does not keep the others waiting.
    void read(Connection& connection) {
        const ssize_t count = retryingInterrupted(
            [&] { return ::recv(connection.socket.get(), chunk_.data(), chunk_.size(), 0); });
        if (count < 0) {
            connection.hasEnded = errno != EAGAIN;
            return;
        }
        if (count == 0) {
            connection.hasEnded = true;
            return;
        }
        connection.lastProgress = SteadyClock::now();
        connection.input.append(ByteView(chunk_.data(), count));
        if (!keepUnfinishedWithinLimit(connection))
            return;
        handleRequests(connection);
    }

    /// Closes the connections that hold the most of unfinished requests while all of them together hold
    /// more than the limit. False when that closed `current`.
    bool keepUnfinishedWithinLimit(Connection& current) {
        for (;;) {
            std::size_t held = 0;
            auto largest = connections_.end();
            for (auto entry = connections_.begin(); entry != connections_.end(); ++entry) {
                held += entry->second.input.heldSize();
                if (largest == connections_.end() ||
                    entry->second.input.heldSize() > largest->second.input.heldSize())
                    largest = entry;
            }
            if (held <= unfinishedLimit)
                return true;
            logger.error("closed a connection: the port holds too much of unfinished requests");
            if (&largest->second == &current) {
                current.hasEnded = true;
                return false;
            }
            connections_.erase(largest);
        }
    }

    void handleRequests(Connection& connection) {
        while (!connection.isWriting()) {
            std::optional<MessageFraming::Request> request = connection.input.next();
            if (!request)
                return;
            std::optional<Bytes> reply;
            try {
                reply = handler_(request->identifier, request->data);
            } catch (const std::exception& error) {
                logger.error("a message of type %d was not handled: %s", request->identifier, error);
            }
            if (!request->wantsReply)
                continue;
            connection.replyHeader = MessageFraming::replyHeader(
                reply.has_value(), static_cast<std::uint32_t>(reply ? reply->size() : 0));
            connection.replyData = reply ? std::move(*reply) : Bytes();
            connection.replySize = connection.replyHeader.size() + connection.replyData.size();
            connection.written = 0;
            connection.lastProgress = SteadyClock::now();
            if (!write(connection))
                return;
        }
    }

    /// Whether the reply has gone out whole. If not, the connection waits until it can take more.
    bool write(Connection& connection) {
        while (connection.isWriting()) {
            const ssize_t count = MessageFraming::sendRest(connection.socket.get(), connection.replyHeader,
                                                           connection.replyData, connection.written);
            if (count < 0) {
                if (errno == EAGAIN) {
                    if (!connection.isWaitingToWrite)
                        watch(connection.socket.get(), EPOLLOUT, EPOLL_CTL_MOD);
                    connection.isWaitingToWrite = true;
                    return false;
                }
                connection.hasEnded = true;
                return false;
            }
            connection.written += count;
            connection.lastProgress = SteadyClock::now();
        }
        connection.replyData = {};
        connection.replySize = 0;
        connection.written = 0;
        if (std::exchange(connection.isWaitingToWrite, false))
            watch(connection.socket.get(), EPOLLIN, EPOLL_CTL_MOD);
        return true;
    }

    void closeStalled(const std::vector<int>& active) {
        const auto now = SteadyClock::now();
        std::erase_if(connections_, [&](const auto& entry) {
            const auto& [descriptor, connection] = entry;
            const bool isStalled = connection.isUnderWay() && now - connection.lastProgress >= stallLimit_ &&
                                   std::ranges::find(active, descriptor) == active.end();
            if (isStalled)
                logger.notice("closed a connection that stalled in the middle of a message");
            return isStalled;
        });
    }

    /// Listens again once the rest is over or a connection has ended, which frees a descriptor.
    void wakeListenerWhenRested() {
        if (!listenerRestsUntil_ ||
            (SteadyClock::now() < *listenerRestsUntil_ && connections_.size() >= connectionCountAtRest_))
            return;
        listenerRestsUntil_.reset();
        watch(listener_, EPOLLIN, EPOLL_CTL_ADD);
    }

    int listener_;
    int wakeUp_;
    const LocalMessagePort::Handler& handler_;
    Duration stallLimit_;
    const std::atomic<bool>& isStopped_;
    FileDescriptor poller_;
    std::map<int, Connection> connections_;
    /// Where every read lands first, made once.
    Bytes chunk_ = Bytes(chunkSize);
    std::optional<SteadyClock::time_point> listenerRestsUntil_;
    std::size_t connectionCountAtRest_ = 0;
    bool hasLoggedRest_ = false;
};

} // namespace

std::unique_ptr<LocalMessagePort> LocalMessagePort::open(std::string_view name, Handler handler,
                                                         Duration stallLimit) {
    const std::optional<Path> socketPath = PortFolder::socketPath(name);
    if (!socketPath)
        return nullptr;
    const Path lockPath = socketPath->native() + ".lock";
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) {
        logger.error("port %{public}s: cannot open its lock: %{public}s", name, std::strerror(errno));
        return nullptr;
    }
    if (retryingInterrupted([&] { return ::flock(lock.get(), LOCK_EX | LOCK_NB); }) != 0) {
        if (errno != EWOULDBLOCK)
            logger.error("port %{public}s: cannot lock it: %{public}s", name, std::strerror(errno));
        return nullptr;
    }

    // The lock is ours, so a socket that is still there was left by a holder that died.
    ::unlink(socketPath->c_str());
    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_un address = PortFolder::socketAddress(*socketPath);
    if (!listener ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), SOMAXCONN) != 0) {
        logger.error("port %{public}s: cannot listen: %{public}s", name, std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<LocalMessagePort>(new LocalMessagePort(std::string(name), *socketPath,
                                                                  std::move(lock), std::move(listener),
                                                                  std::move(handler), stallLimit));
}

LocalMessagePort::LocalMessagePort(std::string name, Path socketPath, FileDescriptor lock,
                                   FileDescriptor listener, Handler handler, Duration stallLimit)
    : name_(std::move(name)),
      socketPath_(std::move(socketPath)),
      lock_(std::move(lock)),
      listener_(std::move(listener)),
      wakeUp_(checked(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd")),
      handler_(std::move(handler)),
      stallLimit_(stallLimit) {}

LocalMessagePort::~LocalMessagePort() {
    // Before the lock goes, while the path is certainly still ours.
    ::unlink(socketPath_.c_str());
}

void LocalMessagePort::serve() {
    Server(listener_.get(), wakeUp_.get(), handler_, stallLimit_, isStopped_).run();
}

void LocalMessagePort::stop() {
    isStopped_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeUp_.get(), &one, sizeof one);
}

} // namespace lyrewave
