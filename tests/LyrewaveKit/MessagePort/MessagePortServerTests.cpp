/*
 * Runs the server inside the test process and sends it frames made by hand, so that port, number,
 * secret and payload can each be wrong on their own. sealed() and json() build a frame, and
 * sendRaw() connects, sends it and returns the status with the reply, if there is one. Commands
 * reach their callbacks through the main queue after the exchange has ended, so tests wait or
 * drain before looking at the results. The last tests follow a server through destruction and
 * restart, where each start has a secret and threads of its own.
 */
#include "LyrewaveKit/KitMessages/MessagePortClient.h"
#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/MessagePort/MessagePortSecret.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Async/Clock.h"
#include "Platform/MessagePort/RemoteMessagePort.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using Reply = RemoteMessagePort::Result;

const std::string mainPort(MessagePortServer::portName);
// One query port stands for all of them; the tests send it the types 10, 13 and 14 alike.
const std::string queryPort = MessagePortServer::queryPortName(2);

std::unique_ptr<RemoteMessagePort> waitForPort(const std::string& name) {
    std::unique_ptr<RemoteMessagePort> port;
    // The assignment inside the condition keeps the connection of the first successful try. If the
    // wait runs out, the caller gets null and has to check for it.
    std::ignore = waitUntil([&] { return static_cast<bool>(port = RemoteMessagePort::connect(name)); });
    return port;
}

/// Sends what it is given, as a peer that may be anybody.
Reply sendRaw(const std::string& port, std::int32_t identifier, ByteView frame) {
    const auto remote = waitForPort(port);
    // The status -99 is this helper's own mark for a port that wasn't found, so a test that
    // expects 0 fails instead of crashing.
    if (!remote)
        return {-99, std::nullopt};
    return remote->send(identifier, frame, 2s, 15s);
}

// The default argument is evaluated at each call, so it takes the secret of the server's latest
// start. A secret of the wrong length can't be sealed with and gives an empty frame.
Bytes sealed(const Bytes& payload, const std::optional<Bytes>& secret = MessagePortSecret::current()) {
    return MessagePortWire::seal(payload, secret.value_or(Bytes(32))).value_or(Bytes());
}

Bytes sealed(std::string_view payload, const std::optional<Bytes>& secret = MessagePortSecret::current()) {
    return sealed(toBytes(payload), secret);
}

template <class T>
Bytes json(const T& value) {
    return *XPCCodableHelpers::encode(value);
}

// Status 0 without data: the message was delivered but not answered. Dropped messages and commands
// both look like this to the sender.
Reply noReply() {
    return {0, std::nullopt};
}

class ServerDispatch : public testing::Test {
protected:
    void SetUp() override {
        state.track = XPCTrack{.title = "Song", .artist = "Band"};
        server.onStateRequested = [this] { return std::optional(state); };
        server.onVolumeChangeReceived = [this](std::int64_t volume) { volumes.push_back(volume); };
        server.onActionReceived = [this](LyrewaveAction action) { actions.push_back(action); };
        server.start();
        // Both kinds of port have to be found before a test sends its first message.
        ASSERT_TRUE(waitForPort(mainPort) && waitForPort(queryPort));
    }

    LyrewavePlayerState state;
    std::vector<std::int64_t> volumes;
    std::vector<LyrewaveAction> actions;
    // Declared last and so destroyed first, while the state and the lists that its callbacks use
    // still exist.
    MessagePortServer server;
};

TEST_F(ServerDispatch, DropsWhatLacksTheSecretOrComesToTheWrongPort) {
    const Bytes stranger = sealed("", Bytes(32, 1));
    // A frame with an empty payload is the 32-byte secret alone, so taking one byte off leaves 31,
    // too few to hold it.
    Bytes short_ = sealed("");
    short_.pop_back();
    struct Case {
        std::string port;
        std::int32_t identifier;
        Bytes frame;
        std::string_view logLine;
    };
    const Case cases[] = {
        {mainPort, 1, stranger, "IPC: dropped message with missing/mismatched connection secret (type 1)"},
        {queryPort, 14, short_, "IPC: dropped message with missing/mismatched connection secret (type 14)"},
        {mainPort, 7, sealed(""), "Unknown message type: 7"},
        {queryPort, 99, sealed(""), "Unknown message type: 99"},
        {queryPort, 1, sealed(""), "IPC: dropped message type 1 sent to the wrong port"},
        {mainPort, 14, sealed(json(LockScreenAddOnHello{})),
         "IPC: dropped message type 14 sent to the wrong port"},
        {queryPort, 13, sealed("{\"requestId\": 5}"), "History query dropped: undecodable request"},
    };
    for (const auto& [port, identifier, frame, logLine] : cases) {
        // The sender sees the same empty answer in every case; only the log tells the reasons
        // apart.
        EXPECT_EQ(sendRaw(port, identifier, frame), noReply()) << logLine;
        EXPECT_TRUE(logged(logLine)) << logLine;
    }
    // After all the refused messages, a proper request is still answered.
    EXPECT_EQ(sendRaw(mainPort, 1, sealed("")), (Reply{0, json(state)}));
}

TEST_F(ServerDispatch, AnswersEachTypeOrFallsBackWhenItCannot) {
    // The id has to come back even in the failure answer, so this request and its expected reply
    // both carry "h1".
    const HistoryXPCRequest history{.requestId = "h1", .query = HistoryQueryCase::Info{}};
    const Bytes locked = json(LockScreenAddOnConfiguration::locked);
    struct Case {
        std::string port;
        std::int32_t identifier;
        Bytes payload;
        std::optional<Bytes> reply;
    };
    const Case cases[] = {
        // No callback for these.
        {mainPort, 5, {}, std::nullopt},
        {queryPort, 10, json(LastFmXPCRequest{.requestId = "q"}), std::nullopt},
        {queryPort, 13, json(history),
         json(HistoryXPCResponse::failure("h1", HistoryQueryErrorCode::unavailable,
                                          "Listening history is not available"))},
        {queryPort, 14, json(LockScreenAddOnHello{.addOnVersion = "1.0"}), locked},
        {queryPort, 14, toBytes("not a hello"), locked},
        // Commands: only the first byte counts, and an empty payload nothing.
        {mainPort, 3, toBytes("\x07\x08\x09"), std::nullopt},
        {mainPort, 3, {}, std::nullopt},
        {mainPort, 2, Bytes{99}, std::nullopt},
        {mainPort, 2, Bytes{41}, std::nullopt},
    };
    for (const auto& [port, identifier, payload, reply] : cases)
        EXPECT_EQ(sendRaw(port, identifier, sealed(payload)), (Reply{0, reply})) << identifier;
    EXPECT_TRUE(logged("Lock-screen hello undecodable: answering locked"));
    // A command is acknowledged before its callback has run, so the lists fill later. The valid
    // action is sent last, and waiting for it gives the messages before it their turn.
    EXPECT_TRUE(waitUntil([&] { return !volumes.empty() && !actions.empty(); }));
    // Of the two volume messages, the bytes 7, 8, 9 count as 7 and the empty one as nothing. Of
    // the two actions, 99 is no known action and is dropped, which leaves 41.
    EXPECT_EQ(volumes, std::vector<std::int64_t>{7});
    EXPECT_EQ(actions, std::vector{LyrewaveAction::switchPlayer});
}

TEST_F(ServerDispatch, GivesAWaitedCallbackItsTimeOutAndDropsItsLateAnswer) {
    // Time-outs and callbacks are exchanged while the server is stopped, so no exchange is under
    // way that could read them half changed.
    server.stop();
    server.historyQueryTimeout = 200ms;
    server.lockScreenHelloTimeout = 200ms;
    server.onHistoryQueryReceived = [](HistoryXPCRequest request) -> Task<HistoryXPCResponse> {
        // Three times the time-out: the reply is due after 200 ms, and the callback would have its
        // answer only after 600 ms.
        co_await continuousClock().sleep(600ms);
        co_return HistoryXPCResponse::success(request.requestId, toBytes("late"));
    };
    server.onLockScreenHelloReceived = [](LockScreenAddOnHello) -> Task<LockScreenAddOnConfiguration> {
        co_await continuousClock().sleep(600ms);
        co_return LockScreenAddOnConfiguration{.isEnabled = true};
    };
    server.start();
    ASSERT_TRUE(waitForPort(queryPort));

    // The time-out answer still carries the id of the request, although the callback hasn't
    // finished.
    EXPECT_EQ(sendRaw(queryPort, 13, sealed(json(HistoryXPCRequest{.requestId = "h2"}))),
              (Reply{0, json(HistoryXPCResponse::failure("h2", HistoryQueryErrorCode::timeout,
                                                         "Listening history did not answer in time"))}));
    EXPECT_EQ(sendRaw(queryPort, 14, sealed(json(LockScreenAddOnHello{}))),
              (Reply{0, json(LockScreenAddOnConfiguration::locked)}));
    EXPECT_TRUE(logged("History query handler timed out"));
    EXPECT_TRUE(logged("Lock-screen hello handler timed out"));
}

TEST(MessagePortServer, AnswersTheHelloAndAHistoryQueryWithoutAnyCallback) {
    MessagePortServer server;
    server.start();
    EXPECT_EQ(sendRaw(queryPort, 14, sealed(json(LockScreenAddOnHello{.addOnVersion = "1.0"}))),
              (Reply{0, json(LockScreenAddOnConfiguration::locked)}));
    EXPECT_EQ(sendRaw(queryPort, 13, sealed(json(HistoryXPCRequest{.requestId = "h"}))),
              (Reply{0, json(HistoryXPCResponse::failure("h", HistoryQueryErrorCode::unavailable,
                                                         "Listening history is not available"))}));
}

TEST(MessagePortServer, TakesConnectionsOnEveryPortOnceStartReturns) {
    // A peer told at once that the main app serves must find every port: one that opened a moment later
    // would meanwhile answer its query as unreachable.
    MessagePortServer server;
    server.onLockScreenHelloReceived = [](LockScreenAddOnHello) -> Task<LockScreenAddOnConfiguration> {
        co_return LockScreenAddOnConfiguration{.isEnabled = true};
    };
    server.start();
    for (int index = -1; index < MessagePortServer::queryPortCount; ++index) {
        const std::string name = index < 0 ? mainPort : MessagePortServer::queryPortName(index);
        // Connects once, without waitForPort(), because a wait would hide a port that opened late.
        EXPECT_TRUE(RemoteMessagePort::connect(name)) << name;
    }
    MessagePortClient client;
    // Idle slots are used in turn, so one hello for each slot reaches every query port once. The
    // client sends them without having been started.
    for (int slot = 0; slot < MessagePortServer::queryPortCount; ++slot)
        EXPECT_TRUE(await(client.sendLockScreenHello({})).isEnabled) << slot;
}

TEST(MessagePortServer, DropsACommandWhoseTurnComesAfterItIsGone) {
    bool wasCalled = false;
    auto server = std::make_unique<MessagePortServer>();
    server->onVolumeChangeReceived = [&](std::int64_t) { wasCalled = true; };
    server->start();
    const auto port = waitForPort(mainPort);
    ASSERT_TRUE(port);
    // Sent without waiting for a reply; the status shows only that the server has received it.
    EXPECT_EQ(port->send(3, sealed(Bytes{40}), 1s, std::nullopt).status, 0);
    // Goes to the same port after the command, so its answer shows that the server has dealt with
    // the command and queued its callback. The answer is empty because no state callback is set.
    EXPECT_EQ(port->send(1, sealed(""), 1s, 5s), noReply());
    server.reset();
    // Gives the queued command its turn after the server has been destroyed. It has to notice that
    // and do nothing.
    MainQueue::drain();
    EXPECT_FALSE(wasCalled);
}

TEST(MessagePortServer, EndsTheThreadsOfAnEarlierStartAndKeepsEachStartsSecret) {
    // Another process holds the main port's name, so the first start's thread waits for it.
    ChildProcess holder({built("bin/port-holder").string(), mainPort});
    ASSERT_EQ(holder.firstLine(), "serving");
    {
        MessagePortServer server;
        server.onStateRequested = [] { return std::optional(LyrewavePlayerState::empty()); };
        // Returns although the main port's name is taken, and the secret exists already.
        server.start();
        const std::optional<Bytes> firstSecret = server.expectedSecret();
        // Makes sure that the first start's thread has met the taken name and is waiting before
        // the server is started again.
        ASSERT_TRUE(waitUntil([] { return logged("busy (attempt 1)"); }));
        // A second start() without a stop() changes nothing, so the secret stays the same.
        server.start();
        EXPECT_EQ(server.expectedSecret(), firstSecret);

        server.stop();
        server.start();
        // A start after a stop makes a new secret. The earlier thread must give up, or it might
        // open the port later and go on with the old one.
        ASSERT_NE(server.expectedSecret(), firstSecret);
        EXPECT_TRUE(waitUntil([] {
            return logged(
                "Message port group.pl.brindlemoss.Lyrewave.messageport stopped before it could open");
        }));

        // The name frees; only the new start's thread takes it, with the new secret.
        holder.signal(SIGKILL);
        std::ignore = holder.wait();
        // Exactly one such line: had the first start's thread opened the port as well, there would
        // be two.
        EXPECT_TRUE(waitUntil([] {
            return logCount("Message port group.pl.brindlemoss.Lyrewave.messageport started on dedicated "
                            "thread") == 1;
        }));
        EXPECT_EQ(sendRaw(mainPort, 1, sealed("", firstSecret)), noReply());
        EXPECT_EQ(sendRaw(mainPort, 1, sealed("", server.expectedSecret())).reply,
                  json(LyrewavePlayerState::empty()));
        // The file holds the secret of the running start, which is what a client reads.
        EXPECT_EQ(MessagePortSecret::current(), server.expectedSecret());
    }
    // The destructor waited for every thread of both starts.
    EXPECT_EQ(logCount("Message port group.pl.brindlemoss.Lyrewave.messageport thread exited"), 1U);
    // A name held by another process doesn't make either start() report that a port was slow to
    // get ready. The single exit line above belongs to the thread that did open; the earlier one
    // logged that it had stopped before opening.
    EXPECT_EQ(logCount("did not become ready within 2s"), 0U);
}

} // namespace
} // namespace lyrewave::test
