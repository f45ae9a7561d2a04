/*
 * Drives both ends of a message port over real Unix sockets, mostly against the port-holder
 * program in a child process, which can be killed, starved of descriptors or measured from
 * outside. Proper exchanges go through RemoteMessagePort, usually by ask, and are compared whole
 * with answer, status and data together. Bad peers are played by RawPeer, which writes bytes
 * straight to the socket. A holder must have said that it is serving before anything connects, and
 * a well-behaved connection usually shows afterwards that the port still works.
 */
#include "Platform/Async/Clock.h"
#include "Platform/MessagePort/LocalMessagePort.h"
#include "Platform/MessagePort/MessageFraming.h"
#include "Platform/MessagePort/PortFolder.h"
#include "Platform/MessagePort/RemoteMessagePort.h"
#include "Platform/MessagePort/SendStatus.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Idleness.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <atomic>
#include <csignal>
#include <set>
#include <string_view>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

// What the port holder does with a message of each identifier.
constexpr std::int32_t echo = 1, lateReply = 2, sized = 3, noAnswer = 4, printed = 5;

using Reply = RemoteMessagePort::Result;

// Returns only after the holder has printed "serving", so callers may connect at once without
// trying again. The options follow the port's name on the command line.
std::unique_ptr<ChildProcess> startHolder(const std::string& name, std::vector<std::string> options = {}) {
    std::vector<std::string> command{built("bin/port-holder").string(), name};
    command.insert(command.end(), options.begin(), options.end());
    auto holder = std::make_unique<ChildProcess>(command);
    EXPECT_EQ(holder->firstLine(), "serving");
    return holder;
}

// Sending always gets 5s, and only the wait for the reply varies. A one-way message, which has no
// time-out for a reply, goes through send directly.
Reply ask(RemoteMessagePort& port, std::int32_t identifier, std::string_view data,
          Duration receiveTimeout = 5s) {
    return port.send(identifier, asBytes(data), 5s, receiveTimeout);
}

// An empty text still makes a reply that is present, which differs from the nullopt of a request
// that got none.
Reply answer(std::string_view data) {
    return {SendStatus::success, toBytes(data)};
}

/// A peer that writes whatever bytes it likes.
class RawPeer {
public:
    // The name must be one that socketPath accepts, since its result is used without a look. A
    // failed connect marks the test as failed but still leaves an object.
    explicit RawPeer(std::string_view name) : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const sockaddr_un address = PortFolder::socketAddress(*PortFolder::socketPath(name));
        EXPECT_EQ(::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }

    // Expects all bytes to be taken in one call, so it suits only small amounts or a port that
    // keeps reading. MSG_NOSIGNAL turns a write to a closed connection into an error, where
    // SIGPIPE would end the test program.
    void write(ByteView bytes) const {
        EXPECT_EQ(::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), std::ssize(bytes));
    }

    /// As much of the bytes as the port takes before it closes the connection.
    void writeAll(ByteView bytes) const {
        while (!bytes.empty()) {
            // A send may take only part of the bytes, so the rest is offered again. A failure ends
            // the loop quietly, because being cut off is an expected outcome here.
            const ssize_t count = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (count <= 0)
                return;
            bytes = bytes.subspan(count);
        }
    }

    void writeHeader(std::int32_t identifier, bool wantsReply, std::uint32_t length) const {
        write(MessageFraming::requestHeader(identifier, wantsReply, length));
    }

    /// Whether the port has closed the connection. Reads nothing, so as not to take a reply.
    [[nodiscard]] bool isClosed() const {
        // The time-out of 0 only looks and does not wait, so callers repeat it with waitUntil.
        // POLLRDHUP shows the hang-up even while unread replies are queued before it.
        pollfd entry{.fd = socket_.get(), .events = POLLRDHUP, .revents = 0};
        return ::poll(&entry, 1, 0) == 1 && (entry.revents & (POLLRDHUP | POLLHUP)) != 0;
    }

    [[nodiscard]] Bytes read(std::size_t size) const {
        Bytes bytes(size);
        // MSG_WAITALL gathers a reply that comes in pieces. It returns short only if the
        // connection ends, fails or is interrupted, and the size check then reports it.
        EXPECT_EQ(::recv(socket_.get(), bytes.data(), size, MSG_WAITALL), std::ssize(bytes));
        return bytes;
    }

    // Lets a test hang up in the middle of a request, before the object goes out of scope.
    void close() { socket_ = {}; }

private:
    FileDescriptor socket_;
};

// The line reads like "VmSize:   1234 kB". The 7 skips the label, stoull skips the blanks and
// stops at the unit, and 1234 becomes 1263616 bytes. Virtual size also counts memory that was
// reserved but never touched.
std::size_t virtualMemoryOf(pid_t pid) {
    const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
    return std::stoull(status.substr(status.find("VmSize:") + 7)) * 1024;
}

TEST(MessagePort, CarriesRequestsOfEveryKindInTurnOverOneConnection) {
    const auto holder = startHolder("port.a");
    auto port = RemoteMessagePort::connect("port.a");
    ASSERT_TRUE(port);

    EXPECT_EQ(ask(*port, echo, "hello"), answer("hello"));
    EXPECT_EQ(ask(*port, echo, ""), answer(""));
    // The holder gives no data here, yet the exchange succeeds: nullopt, and not the empty reply
    // of the line before.
    EXPECT_EQ(ask(*port, noAnswer, "anything"), (Reply{SendStatus::success, std::nullopt}));
    // For this identifier the data is the wanted length of the reply in decimal digits.
    const Reply big = ask(*port, sized, "3000000");
    EXPECT_EQ(big.status, SendStatus::success);
    EXPECT_EQ(big.reply.value_or(Bytes()).size(), 3'000'000U);
    // Far more than the sockets hold, so that both ways go in many pieces, cut anywhere.
    Bytes pattern(3'000'001);
    // The product is formed before the shift, so the bytes begin 0, 16, 32, 49. The pattern
    // repeats after 2048 bytes instead of 256, which makes pieces put together wrongly easier to
    // notice.
    for (std::size_t index = 0; index < pattern.size(); ++index)
        pattern[index] = static_cast<std::uint8_t>(index * 131 >> 3);
    EXPECT_TRUE(port->send(echo, pattern, 5s, 5s) == (Reply{SendStatus::success, pattern}));
    // One byte above the limit is refused without harm to the connection: the next request on the
    // same port is still answered.
    const Bytes tooMuch(MessageFraming::maximumLength + 1);
    EXPECT_EQ(port->send(echo, tooMuch, 5s, 5s).status, SendStatus::portFailed);
    EXPECT_EQ(ask(*port, echo, "still there"), answer("still there"));

    // A one-way message is handed over and served, even though its sender is gone at once.
    EXPECT_EQ(port->send(printed, asBytes("parting words"), 5s, std::nullopt),
              (Reply{SendStatus::success, std::nullopt}));
    EXPECT_TRUE(port->isValid());
    port.reset();
    EXPECT_TRUE(holder->waitForOutput("parting words\n"));

    EXPECT_FALSE(RemoteMessagePort::connect("port.b"));

    // Requests sent ahead, without waiting for replies, are answered in turn.
    const RawPeer eager("port.a");
    Bytes burst;
    for (int count = 0; count < 5000; ++count) {
        const auto header = MessageFraming::requestHeader(echo, true, 1);
        burst.insert(burst.end(), header.begin(), header.end());
        burst.push_back(static_cast<std::uint8_t>(count));
    }
    eager.write(burst);
    // Nine bytes are one reply, an eight-byte header and one byte of data, so the last is the
    // echoed counter. It wraps, so request 256 expects 0 again, and any reply out of turn would
    // differ from its neighbours.
    for (int count = 0; count < 5000; ++count)
        ASSERT_EQ(eager.read(9).back(), static_cast<std::uint8_t>(count));
}

TEST(MessagePort, KilledHolderFreesItsNameForTheNext) {
    const auto first = startHolder("port.a");
    // A second holder of the same name must give up with status 1 while the first one lives, and
    // opening the port from this process must fail as well.
    ChildProcess second({built("bin/port-holder").string(), "port.a"});
    EXPECT_EQ(second.firstLine(), "busy");
    EXPECT_EQ(second.wait(), 1);
    EXPECT_FALSE(LocalMessagePort::open("port.a", [](auto, auto) { return std::nullopt; }));

    auto oldConnection = RemoteMessagePort::connect("port.a");
    // SIGKILL cannot be caught, so the holder gets no chance to clean up. Whatever it leaves in
    // the port folder must not keep the third holder from taking the name.
    first->signal(SIGKILL);
    EXPECT_EQ(first->wait(), 128 + SIGKILL);
    // The loss must be noticed without sending anything first.
    EXPECT_FALSE(oldConnection->isValid());
    EXPECT_FALSE(RemoteMessagePort::connect("port.a"));

    const auto third = startHolder("port.a");
    const auto port = RemoteMessagePort::connect("port.a");
    ASSERT_TRUE(port);
    EXPECT_EQ(ask(*port, echo, "new holder"), answer("new holder"));
}

TEST(MessagePort, ATimedOutExchangeEndsItsConnection) {
    const auto holder = startHolder("port.a");

    // The reply comes after its time-out: it must never be taken for the answer to the next request.
    auto port = RemoteMessagePort::connect("port.a");
    EXPECT_EQ(ask(*port, lateReply, "300", 50ms), (Reply{SendStatus::receiveTimedOut, std::nullopt}));
    EXPECT_FALSE(port->isValid());
    // Were the connection still in use, the late reply to the first request would arrive here as
    // the answer to "next".
    EXPECT_EQ(ask(*port, echo, "next").status, SendStatus::portFailed);
    port = RemoteMessagePort::connect("port.a");
    EXPECT_EQ(ask(*port, echo, "next"), answer("next"));

    // So does one on the process's clock, which the kernel keeps; a time-out that a reply came before
    // leaves nothing behind that could end a later exchange early.
    port = RemoteMessagePort::connect("port.a");
    EXPECT_EQ(port->send(lateReply, asBytes("300"), 5s, 50ms, &continuousClock()),
              (Reply{SendStatus::receiveTimedOut, std::nullopt}));
    EXPECT_FALSE(port->isValid());
    port = RemoteMessagePort::connect("port.a");
    EXPECT_EQ(port->send(echo, asBytes("behind"), 5s, 5s, &continuousClock()), answer("behind"));
    // The reply beats a time-out of 20ms. The request after it is answered late but has 5s, so a
    // timer left running from this one would cut it short.
    EXPECT_EQ(port->send(echo, asBytes("quick"), 5s, 20ms, &continuousClock()), answer("quick"));
    EXPECT_EQ(port->send(lateReply, asBytes("60"), 5s, 5s, &continuousClock()), answer("late"));
    EXPECT_EQ(port->send(echo, asBytes("after"), 5s, 5s, &continuousClock()), answer("after"));

    // While the holder is busy with one message, nobody reads a large one.
    auto busy = RemoteMessagePort::connect("port.a");
    // This one-way message keeps the holder occupied while the other connection tries to send.
    EXPECT_EQ(busy->send(lateReply, asBytes("1000"), 1s, std::nullopt).status, SendStatus::success);
    // The 8 MiB are more than the socket takes while nobody reads, so the send cannot finish
    // within its 50ms.
    const Bytes large(8 << 20);
    EXPECT_EQ(port->send(echo, large, 50ms, 5s), (Reply{SendStatus::sendTimedOut, std::nullopt}));
    // Part of the request may already be in the stream, so nothing sent after it could be told
    // apart from its data.
    EXPECT_FALSE(port->isValid());
}

TEST(MessagePort, AMisbehavingPeerCostsOnlyItsOwnConnection) {
    const auto holder = startHolder("port.a", {"500"});
    // Measured before any peer connects, as the base for the limit checked further down.
    const std::size_t memoryBefore = virtualMemoryOf(holder->pid());

    const RawPeer stalledInHeader("port.a");
    stalledInHeader.write(toBytes("\x01\x00\x00\x00\x01"));
    const RawPeer stalledInData("port.a");
    // Announces 100 bytes, of which only 10 ever come.
    stalledInData.writeHeader(echo, true, 100);
    stalledInData.write(Bytes(10, 'x'));
    const RawPeer oversized("port.a");
    oversized.writeHeader(echo, true, MessageFraming::maximumLength + 1);
    const RawPeer neverReads("port.a");
    // Asks for twenty replies of 1,000,000 bytes each and reads none, so the holder's writing to
    // this peer comes to a halt. The 7 is the number of digits in the request.
    for (int count = 0; count < 20; ++count) {
        neverReads.writeHeader(sized, true, 7);
        neverReads.write(asBytes("1000000"));
    }
    // Announces 1000 bytes and hangs up after 500, so the request must be dropped unfinished.
    RawPeer truncated("port.a");
    truncated.writeHeader(echo, true, 1000);
    truncated.write(Bytes(500, 'x'));
    truncated.close();
    // Announcing the most data allowed, and sending next to nothing of it, reserves nothing.
    std::vector<std::unique_ptr<RawPeer>> announcers;
    for (int count = 0; count < 16; ++count) {
        announcers.push_back(std::make_unique<RawPeer>("port.a"));
        announcers.back()->writeHeader(echo, true, MessageFraming::maximumLength);
        announcers.back()->write(Bytes(1, 'x'));
    }

    const auto port = RemoteMessagePort::connect("port.a");
    // The bad connections were opened before this one, and each answer must still come within a
    // second.
    for (int count = 0; count < 20; ++count)
        ASSERT_EQ(ask(*port, echo, "served", 1s), answer("served"));
    // Growth must stay below a single request of maximum length, although sixteen peers have each
    // announced one.
    EXPECT_LT(virtualMemoryOf(holder->pid()), memoryBefore + MessageFraming::maximumLength);
    EXPECT_TRUE(waitUntil([&] { return oversized.isClosed(); }));

    // Once they have made no progress for the holder's stall limit.
    for (const auto& [peer, label] : {std::pair{&stalledInHeader, "stalled in a header"},
                                      {&stalledInData, "stalled in the data"},
                                      {&neverReads, "never reads"}})
        EXPECT_TRUE(waitUntil([&] { return peer->isClosed(); })) << label;
    // This connection was idle while the others were cut off for stalling: having no request under
    // way is no stall.
    EXPECT_TRUE(port->isValid());
    EXPECT_EQ(ask(*port, echo, "served"), answer("served"));
    EXPECT_TRUE(holder->isRunning());
}

TEST(MessagePort, APeerThatFloodsItTakesOnlyItsTurn) {
    const auto holder = startHolder("port.a");

    // One-way messages without data, as fast as the holder takes them, for as long as the others ask.
    std::atomic<bool> isFlooding = true;
    std::atomic<bool> hasBegun = false;
    std::jthread flooder([&] {
        const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_un address = PortFolder::socketAddress(*PortFolder::socketPath("port.a"));
        // Bounds a blocked send to a tenth of a second, so that the loop gets to see isFlooding
        // turn false and the thread can be joined.
        const timeval patience{.tv_sec = 0, .tv_usec = 100'000};
        ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return;
        Bytes flood;
        for (int count = 0; count < 100'000; ++count) {
            const auto header = MessageFraming::requestHeader(noAnswer, false, 0);
            flood.insert(flood.end(), header.begin(), header.end());
        }
        while (isFlooding) {
            static_cast<void>(::send(socket.get(), flood.data(), flood.size(), MSG_NOSIGNAL));
            // Set only after a send has returned, so the questions below begin with the flood
            // under way. If connecting failed it stays false, and the wait for it fails the test.
            hasBegun = true;
        }
    });
    ASSERT_TRUE(waitUntil([&] { return hasBegun.load(); }));

    const auto port = RemoteMessagePort::connect("port.a");
    ASSERT_TRUE(port);
    // Each answer gets 2s of its own, so a holder that served the flood first would miss it.
    for (int count = 0; count < 5; ++count)
        ASSERT_EQ(ask(*port, echo, "served", 2s), answer("served")) << count;
    isFlooding = false;
}

TEST(MessagePort, WaitsQuietlyForDescriptorsWhenPeersHoldThemAll) {
    if (!canObserveIdleness)
        GTEST_SKIP() << "the sanitizer wakes every process";
    // A shell gives the holder a handful of descriptors, and the peers take more than that.
    ChildProcess holder(
        {"sh", "-c", "ulimit -n 16 && exec \"$0\" port.a", built("bin/port-holder").string()});
    // The exec above puts the holder in the shell's place, so holder.pid() is the holder's own and
    // the limit of 16 descriptors applies to it.
    ASSERT_EQ(holder.firstLine(), "serving");
    std::vector<std::unique_ptr<RemoteMessagePort>> peers;
    // Connecting succeeds as soon as the kernel has queued the connection, so all 24 peers get a
    // port although the holder cannot accept them all yet.
    for (int count = 0; count < 24; ++count)
        peers.push_back(RemoteMessagePort::connect("port.a"));
    ASSERT_TRUE(std::ranges::all_of(peers, [](const auto& peer) { return peer != nullptr; }));
    EXPECT_EQ(ask(*peers.front(), echo, "first"), answer("first"));

    // A waiting connection keeps the listening socket readable, so a holder that just tried to
    // accept again and again would never come to rest.
    EXPECT_TRUE(becomesIdle(holder.pid()));
    EXPECT_TRUE(holder.isRunning());

    // As peers go, the ones that waited are taken in.
    peers.erase(peers.begin(), peers.begin() + 18);
    // Six of the 24 are left, the last to connect, and they fit within the limit.
    for (const auto& peer : peers)
        EXPECT_EQ(ask(*peer, echo, "later"), answer("later"));
}

TEST(MessagePort, HoldsABoundedAmountOfUnfinishedRequestsForAllPeersTogether) {
    const auto holder = startHolder("port.a");
    const std::size_t memoryBefore = virtualMemoryOf(holder->pid());

    // Each peer sends most of the largest request allowed, and never the rest.
    const Bytes most(48 << 20, 'x');
    std::vector<std::unique_ptr<RawPeer>> hoarders;
    for (int count = 0; count < 8; ++count) {
        hoarders.push_back(std::make_unique<RawPeer>("port.a"));
        hoarders.back()->writeHeader(echo, true, MessageFraming::maximumLength);
        // The port may hang up on this peer before it has taken everything, which write would
        // count as a failure.
        hoarders.back()->writeAll(most);
    }
    const auto port = RemoteMessagePort::connect("port.a");
    ASSERT_TRUE(port);
    EXPECT_EQ(ask(*port, echo, "served"), answer("served"));
    // AddressSanitizer keeps freed memory in quarantine, so that there the holder's size tells nothing.
    if (!std::string_view(LYREWAVE_SANITIZERS).contains("address"))
        EXPECT_LT(virtualMemoryOf(holder->pid()),
                  memoryBefore + 5 * std::size_t{MessageFraming::maximumLength});
    // Which peer has to go is left open; the bound only requires that at least one is cut off.
    EXPECT_TRUE(std::ranges::any_of(hoarders, [](const auto& peer) { return peer->isClosed(); }));
    EXPECT_TRUE(holder->isRunning());
}

TEST(MessagePort, RefusesAReplyThatRunsOnPastItsLength) {
    // A port of the test's own that answers the first request rightly, the second with bytes to spare.
    const Path path = *PortFolder::socketPath("port.raw");
    const FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = PortFolder::socketAddress(path);
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Listening starts before the client connects, so the connect below succeeds even if the
    // thread has not reached its accept.
    ASSERT_EQ(::listen(listener.get(), 1), 0);
    std::thread server([&] {
        const FileDescriptor connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        // Both replies announce five bytes. "hello" fits, while "hello, and more" has 15 and so
        // brings ten too many, written together with the rest in one send.
        for (const std::string_view data : {"hello", "hello, and more"}) {
            // The extra byte is the one-character text that the requests below carry.
            Bytes request(MessageFraming::requestHeaderSize + 1);
            ASSERT_EQ(::recv(connection.get(), request.data(), request.size(), MSG_WAITALL),
                      std::ssize(request));
            const auto header = MessageFraming::replyHeader(true, 5);
            Bytes reply(header.begin(), header.end());
            reply.insert(reply.end(), data.begin(), data.end());
            ASSERT_EQ(::send(connection.get(), reply.data(), reply.size(), MSG_NOSIGNAL), std::ssize(reply));
        }
    });

    auto port = RemoteMessagePort::connect("port.raw");
    ASSERT_TRUE(port);
    EXPECT_EQ(ask(*port, echo, "1"), answer("hello"));
    // The first five bytes would make a proper reply, but the surplus would be read as the start
    // of the next one, so the whole connection is given up.
    EXPECT_EQ(ask(*port, echo, "2").status, SendStatus::portFailed);
    EXPECT_FALSE(port->isValid());
    server.join();
}

TEST(MessagePort, NeverRaisesSigpipe) {
    // signal returns the earlier disposition, so this also makes sure that nothing ignored SIGPIPE
    // before. From here on, a raised one would end the test program.
    ASSERT_EQ(std::signal(SIGPIPE, SIG_DFL), SIG_DFL);
    const auto holder = startHolder("port.a");

    // The holder writes a large reply to a peer that has gone.
    RawPeer gone("port.a");
    // Asks for a reply of 20,000,000 bytes, too many to be written before the peer is gone.
    gone.writeHeader(sized, true, 8);
    gone.write(asBytes("20000000"));
    gone.close();
    const auto port = RemoteMessagePort::connect("port.a");
    // An answer shows that the holder has survived its write to the closed connection.
    EXPECT_EQ(ask(*port, echo, "alive"), answer("alive"));

    // The sender writes to a holder that has gone.
    holder->signal(SIGKILL);
    EXPECT_EQ(holder->wait(), 128 + SIGKILL);
    EXPECT_EQ(port->send(echo, Bytes(1 << 20), 5s, 5s).status, SendStatus::portFailed);
}

TEST(MessagePort, StopsServingAndLeaksNoDescriptorIntoAChild) {
    // Descriptors are compared by what they lead to, since a number may be used again but a
    // socket's link names its inode.
    std::set<std::string> before;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
        before.insert(fs::read_symlink(entry.path()).string());
    auto local = LocalMessagePort::open(
        "port.a", [](std::int32_t, ByteView data) { return std::optional(Bytes(data.begin(), data.end())); });
    ASSERT_TRUE(local);
    // serve keeps its thread until stop is called, so the port must outlive this thread.
    std::jthread server([&] { local->serve(); });
    const auto port = RemoteMessagePort::connect("port.a");
    EXPECT_EQ(ask(*port, echo, "in process"), answer("in process"));

    // Every descriptor of the ports, as the kernel names it.
    std::vector<std::string> ours;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
        if (const std::string target = fs::read_symlink(entry.path()).string();
            !before.contains(target) && target != "/proc/self/fd")
            ours.push_back(target);
    // Guards the loop below from passing merely because there was nothing to look for.
    EXPECT_GE(ours.size(), 4U);
    // The shell lists its own descriptors, and the long form shows where each one leads.
    ChildProcess child({"sh", "-c", "ls -l /proc/$$/fd/"});
    EXPECT_EQ(child.wait(), 0);
    for (const std::string& target : ours)
        EXPECT_THAT(child.output(), testing::Not(testing::HasSubstr(target)));

    // The thread must have left serve before the port is destroyed, hence stop, join and reset in
    // this order.
    local->stop();
    server.join();
    local.reset();
    EXPECT_FALSE(port->isValid());
    EXPECT_FALSE(RemoteMessagePort::connect("port.a"));
    EXPECT_TRUE(LocalMessagePort::open("port.a", [](auto, auto) { return std::nullopt; }));
}

TEST(MessagePort, RefusesAFolderOrAPeerOfAnotherUser) {
    // Access for others to the port folder must stop both the opening of a port and the connecting
    // to one. The mode is put back afterwards, so that the bad names below are refused for
    // themselves.
    const Path folder = *PortFolder::folder();
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(LocalMessagePort::open("port.a", [](auto, auto) { return std::nullopt; }));
    EXPECT_FALSE(RemoteMessagePort::connect("port.a"));
    EXPECT_TRUE(logged("must be a folder of this user's alone"));
    ::chmod(folder.c_str(), 0700);
    // These names would point at the folder itself or out of it, or end early at the NUL. The
    // explicit length of 3 is what keeps the NUL in the last one.
    for (const std::string_view name :
         {std::string_view(), std::string_view(".."), std::string_view("a/b"), std::string_view("a\0b", 3)})
        EXPECT_FALSE(RemoteMessagePort::connect(name)) << name;
    // A Unix socket address has room for 108 bytes of path on Linux, so this name cannot fit.
    EXPECT_FALSE(RemoteMessagePort::connect(std::string(200, 'a')));

    // Only root may give files away or take on another user's identity, which everything below
    // does.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs another user";
    // The mode is right again by now, so only the owner can be the reason for the refusal.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(RemoteMessagePort::connect("port.a"));
    ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
    const std::vector<std::string> asNobody{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

    // The holder refuses a peer of another user, who could reach its socket through a mistake of modes.
    const auto holder = startHolder("port.a");
    // 0711 lets others pass through a folder without listing it. Together with the open mode of
    // the socket this clears the way to connect, which leaves the refusal to the holder's own
    // check of the peer.
    for (const Path& above : {Sandbox::root(), folder.parent_path(), folder})
        ::chmod(above.c_str(), 0711);
    ::chmod((folder / "port.a").c_str(), 0777);
    const sockaddr_un address = PortFolder::socketAddress(folder / "port.a");
    const pid_t intruder = ::fork();
    // The child leaves by _exit, so it does not run on into the rest of the test or the test
    // program's exit handlers.
    if (intruder == 0) {
        const auto header = MessageFraming::requestHeader(printed, false, 8);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The group goes first, because after setuid the process would no longer have the right to
        // change it.
        const bool connected =
            ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
            ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // The holder may have closed the connection before these.
        ::send(socket, header.data(), header.size(), MSG_NOSIGNAL);
        ::send(socket, "intruder", 8, MSG_NOSIGNAL);
        ::_exit(connected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(intruder, &status, 0), intruder);
    // A status of 0 means that the connect itself worked, so the refusal came from the holder and
    // not from file permissions.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(waitUntil([] { return logged("refused a connection of another user"); }));
    ::chmod(folder.c_str(), 0700);
    // The folder is private to this user again, without which this connect would be refused too.
    const auto port = RemoteMessagePort::connect("port.a");
    ASSERT_TRUE(port);
    EXPECT_EQ(ask(*port, echo, "after"), answer("after"));
    // The intruder's message was of the kind that the holder prints, so serving it would have left
    // its text in the output.
    EXPECT_THAT(holder->output(), testing::Not(testing::HasSubstr("intruder")));

    // A port served by another user is no port of ours, even where our folder leads to it.
    const Path othersFolder = scratchFolder() / "others";
    // The other user gets a private port folder of its own, which its holder needs before it will
    // serve there.
    fs::create_directories(othersFolder / "lyrewave");
    ::chown(othersFolder.c_str(), 65534, 65534);
    ::chown((othersFolder / "lyrewave").c_str(), 65534, 65534);
    ::chmod((othersFolder / "lyrewave").c_str(), 0700);
    std::vector<std::string> othersHolder = asNobody;
    othersHolder.insert(othersHolder.end(), {"env", "XDG_RUNTIME_DIR=" + othersFolder.string(),
                                             built("bin/port-holder").string(), "port.b"});
    ::chmod(scratchFolder().c_str(), 0711);
    ChildProcess others(othersHolder);
    ASSERT_EQ(others.firstLine(), "serving");
    ::chmod((othersFolder / "lyrewave").c_str(), 0755);
    // Our own folder passes its checks, so only the identity of the process behind the socket can
    // give the other user away.
    fs::create_symlink(othersFolder / "lyrewave/port.b", folder / "port.b");
    EXPECT_FALSE(RemoteMessagePort::connect("port.b"));
    EXPECT_TRUE(logged("port port.b refused: it is served by another user"));
}

TEST(MessagePort, IdlesWithConnectionsOpen) {
    if (!canObserveIdleness)
        GTEST_SKIP() << "the sanitizer wakes every process";
    const auto holder = startHolder("port.a");
    const auto port = RemoteMessagePort::connect("port.a");
    // One exchange makes sure that the holder has taken the connection in before its idleness is
    // judged.
    EXPECT_EQ(ask(*port, echo, "once"), answer("once"));
    EXPECT_TRUE(becomesIdle(holder->pid()));
}

} // namespace
} // namespace lyrewave::test
