/*
 * Runs MessagePortClient in the test process against a server in a child process, and checks the
 * client's results, the child's printed lines and the log. Host starts the child, waits until its
 * ports accept connections, and makes each command a round trip that ends with the "done" line.
 * The two sides share the port names, the secret's file and the change signal, so a client can
 * send successfully only once a host has started and written its secret. Where time-outs compete,
 * a manual clock on the client's side and held answers on the host's side fix the order of events.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotResponders.h"
#include "LyrewaveKit/KitMessages/MessagePortClient.h"
#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/MessagePort/MessagePortSecret.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/Widget/Data/WidgetMessages.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Desktop/Bus/DarwinNotifications.h"
#include "Platform/MessagePort/RemoteMessagePort.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Idleness.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <csignal>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

const std::string mainPort(MessagePortServer::portName);

/// The main app, in a process of its own.
class Host {
public:
    explicit Host(std::vector<std::string> options = {}) : process_(command(std::move(options))) {
        // "ready" alone isn't enough, so the loop below also probes the ports, counting the main
        // port as index -1 and the query ports from 0.
        EXPECT_EQ(process_.firstLine(), "ready");
        // Each port opens on a thread of its own.
        for (int index = -1; index < MessagePortServer::queryPortCount; ++index) {
            const std::string name = index < 0 ? mainPort : MessagePortServer::queryPortName(index);
            EXPECT_TRUE(waitUntil([&] { return RemoteMessagePort::connect(name) != nullptr; })) << name;
        }
    }

    // Returns once the host has carried out the command. After "post" the client still has to
    // fetch the state, so tests go on to wait for the title they expect.
    void command(const std::string& line) {
        process_.sendLine(line);
        EXPECT_TRUE(process_.waitForOutput("done " + line + "\n"));
    }

    /// Lines come whole, though not always in order.
    [[nodiscard]] bool hasSaid(std::string_view line) const {
        // The newline ends the match, so "action 2" isn't found in "action 20".
        return process_.waitForOutput(std::string(line) + "\n");
    }

    [[nodiscard]] pid_t pid() const { return process_.pid(); }

    // SIGKILL leaves the server no chance to stop in order, and wait() returns only when the
    // process is gone. A client isn't told; it finds out with its next message.
    void kill() {
        process_.signal(SIGKILL);
        std::ignore = process_.wait();
    }

private:
    // Static, because the constructor calls it before process_ exists. It shares its name with the
    // public command() and is chosen by its vector argument. The program's path goes in front, as
    // the first argument.
    static ChildProcess command(std::vector<std::string> options) {
        options.insert(options.begin(), built("bin/message-port-host").string());
        return ChildProcess(options);
    }

    ChildProcess process_;
};

std::string title(const MessagePortClient& client) {
    const auto& track = client.playerState().get().track;
    return track ? track->title : "none";
}

// Stands in for MessagePortSecret::current, so a client keeps one secret whatever the file holds.
MessagePortClient::SecretSource fixedSecret(Bytes secret) {
    return [secret] { return std::optional(secret); };
}

TEST(MessagePortLink, CarriesEveryMessageTypeBetweenProcesses) {
    Host host;
    MessagePortClient client;
    std::vector<std::string> received;
    client.onStateChanged = [&](const LyrewavePlayerState& state) { received.push_back(state.track->title); };
    int changes = 0;
    const Subscription observer = client.playerState().observe([&](const auto&) { ++changes; });
    client.start();
    // Checked without waiting: start() connects and fetches the first state before it returns.
    EXPECT_TRUE(client.isConnected().get());
    EXPECT_EQ(title(client), "First Song");
    // The log shows that a track changed but not its title.
    EXPECT_TRUE(logged("State received - track: <private> -> <private>, position: 12.000000s"));

    for (const LyrewaveAction action : casesOf(LyrewaveAction{})) {
        client.perform(action);
        EXPECT_TRUE(host.hasSaid("action " + std::to_string(int(action))));
    }
    client.toggleLove();
    EXPECT_TRUE(host.hasSaid("action 20"));
    // The client limits volumes to 0 to 255 before sending: -5 arrives as 0, 300 as 255, and 255
    // unchanged. The expectation below is one string, so it also demands that the four lines
    // follow each other in this order.
    for (const std::int64_t volume : {-5, 300, 255})
        client.setVolume(volume);
    client.setRating(7);
    EXPECT_TRUE(host.hasSaid("volume 0\nvolume 255\nvolume 255\nrating 7"));

    const auto lastFm = await(client.lastFmQuery({.requestId = "q1"}));
    ASSERT_TRUE(lastFm);
    EXPECT_EQ(lastFm->requestId, "q1");
    EXPECT_TRUE(lastFm->success);
    EXPECT_EQ(await(client.lastFmCall({.requestId = "c1", .method = "user.getInfo"})),
              LastFmPassthroughResponse::success("c1", toBytes("user.getInfo")));
    EXPECT_EQ(await(client.lastFmImage({.requestId = "i1", .url = "https://example.com/a.png"})),
              LastFmPassthroughResponse::success("i1", toBytes("https://example.com/a.png"), "image/png"));
    EXPECT_EQ(await(client.historyQuery({.requestId = "h1"})),
              HistoryXPCResponse::success("h1", toBytes("{\"plays\":3}")));
    EXPECT_EQ(await(client.sendLockScreenHello({.addOnVersion = "2.0"})),
              (LockScreenAddOnConfiguration{.isEnabled = true, .minimumAddOnVersion = "1.2"}));
    EXPECT_TRUE(host.hasSaid("hello 2.0"));

    // The widget's request, type 5, goes out as a frame sealed by hand over a connection of its
    // own, beside the client's.
    const auto widget = RemoteMessagePort::connect(mainPort);
    const auto widgetData =
        widget->send(5, *MessagePortWire::seal({}, *MessagePortSecret::current()), 1s, 1s);
    ASSERT_TRUE(widgetData.reply);
    EXPECT_EQ(WidgetMessages::widgetData.read(*widgetData.reply)->artwork, toBytes("widget data"));

    // The main app's change signal brings the new state; the same state again still reaches the callback.
    host.command("title Second Song");
    host.command("post");
    EXPECT_TRUE(waitUntil([&] { return title(client) == "Second Song"; }));
    client.requestStateUpdate();
    EXPECT_EQ(received, (std::vector<std::string>{"First Song", "Second Song", "Second Song"}));
    // The callback ran three times but the observer twice: the repeated state changed nothing, and
    // subscribing alone didn't count as a change.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(client.isConnected().get());
}

TEST(MessagePortLink, SendsNothingWithoutTheRightSecretOrPort) {
    Host host;
    {
        MessagePortClient stranger(mainPort, fixedSecret(Bytes(32, 1)));
        stranger.start();
        // A wrong secret doesn't prevent the connection. The server takes the message and drops it
        // without a reply, so the client is connected and still has the empty state.
        EXPECT_TRUE(stranger.isConnected().get());
        EXPECT_EQ(stranger.playerState().get(), LyrewavePlayerState::empty());
        EXPECT_TRUE(logged("IPC: dropped message with missing/mismatched connection secret (type 1)"));
        // With no reply to decode, the hello falls back to the locked configuration.
        EXPECT_EQ(await(stranger.sendLockScreenHello({})), LockScreenAddOnConfiguration::locked);
    }
    {
        MessagePortClient shortSecret(mainPort, fixedSecret(Bytes(31, 1)));
        shortSecret.start();
        shortSecret.playPause();
        // One line comes from the state request inside start(), the other from playPause(). The
        // secret is one byte short, so neither message leaves the client.
        EXPECT_EQ(logCount("IPC connection secret malformed; cannot send"), 2U);
        EXPECT_EQ(await(shortSecret.historyQuery({.requestId = "h"})).message, "Lyrewave is not reachable");
        EXPECT_TRUE(logged("Query 13 not sent: IPC connection secret unavailable"));
        EXPECT_TRUE(shortSecret.isConnected().get());
    }

    // A secret of the server's earlier start no longer opens anything; the file's current one does.
    const Bytes oldSecret = *MessagePortSecret::current();
    host.command("restart");
    MessagePortClient stale(mainPort, fixedSecret(oldSecret));
    MessagePortClient current;
    // Each round calls start() again and looks at the title straight away, since the state request
    // is part of start().
    ASSERT_TRUE(waitUntil([&] {
        current.start();
        return title(current) == "First Song";
    }));
    stale.start();
    EXPECT_EQ(stale.playerState().get(), LyrewavePlayerState::empty());
    // One from the stranger above and one from the stale client. The stranger's hello was dropped
    // as type 14 and doesn't count here.
    EXPECT_EQ(logCount("IPC: dropped message with missing/mismatched connection secret (type 1)"), 2U);

    // The secret is right but nobody serves this name. Commands are given up because there is no
    // connection, while a query tries its own port and reports that one missing.
    MessagePortClient elsewhere("group.pl.brindlemoss.Lyrewave.elsewhere", MessagePortSecret::current);
    elsewhere.start();
    EXPECT_FALSE(elsewhere.isConnected().get());
    EXPECT_TRUE(logged("Message port not available"));
    elsewhere.playPause();
    EXPECT_TRUE(logged("Cannot send message: not connected"));
    EXPECT_EQ(
        await(elsewhere.historyQuery({.requestId = "h"})),
        HistoryXPCResponse::failure("h", HistoryQueryErrorCode::unavailable, "Lyrewave is not reachable"));
    EXPECT_TRUE(logged("Cannot send query 13: query port 0 not available"));
    EXPECT_EQ(await(elsewhere.lastFmCall({.requestId = "c"})).errorMessage, "Lyrewave isn't reachable.");

    // The secret is read for each message, so removing the file stops the next command at once.
    // The connection itself isn't affected.
    fs::remove(*MessagePortSecret::fileURL());
    current.nextTrack();
    EXPECT_TRUE(
        logged("IPC connection secret unavailable (App Group container unreadable); cannot send to main "
               "app"));
    EXPECT_TRUE(current.isConnected().get());
}

TEST(MessagePortLink, GivesEachTimeOutItsFixedAnswer) {
    // The delay of 11 s outlasts the host's time-outs of 0.3 s for history and hello. It plays no
    // part for Last.fm, where --hold replaces it. The state takes 1.5 s, longer than the client
    // waits for it.
    Host host({"--hold", "1", "--delay", "11", "--history-timeout", "0.3", "--hello-timeout", "0.3",
               "--state-delay", "1.5"});
    ManualClock clock;
    MessagePortClient client(mainPort, MessagePortSecret::current, clock);

    // The state comes too late: the connection goes, and with it the late reply.
    client.start();
    EXPECT_FALSE(client.isConnected().get());
    EXPECT_TRUE(logged("Message port disconnected, status: -2"));
    EXPECT_EQ(client.playerState().get(), LyrewavePlayerState::empty());

    // The host's own time-outs answer for it.
    EXPECT_EQ(await(client.historyQuery({.requestId = "h"})),
              HistoryXPCResponse::failure("h", HistoryQueryErrorCode::timeout,
                                          "Listening history did not answer in time"));
    EXPECT_EQ(await(client.sendLockScreenHello({})), LockScreenAddOnConfiguration::locked);
    EXPECT_TRUE(logged("Lock-screen hello handler timed out"));

    // The waits of the answered queries have gone.
    ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 0; }));

    // Last.fm waits longer at the host than the client does, in all four slots at once: the host holds its
    // answers until the client's clock has ended each wait.
    std::vector<TaskHandle<LastFmPassthroughResponse>> calls;
    // One call for each of the four query slots. The "call" lines show that all four have reached
    // the host, whose gate keeps the answers back.
    for (const std::string id : {"c0", "c1", "c2", "c3"})
        calls.push_back(
            spawn(mainExecutor(), [&client, id] { return client.lastFmCall({.requestId = id}); }));
    for (const std::string id : {"c0", "c1", "c2", "c3"})
        EXPECT_TRUE(host.hasSaid("call " + id));
    // Each call now sleeps on the manual clock. Advancing it before all four are registered would
    // leave some of them waiting for a time that starts later.
    ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 4; }));

    // Behind them, one query waits exactly five seconds and is sent; one waits longer and is dropped.
    const auto expired = spawn(mainExecutor(), [&] { return client.lastFmImage({.requestId = "late"}); });
    // Lets the new task run up to its wait, so that the wait starts at 0 s. The next query starts
    // at 5 s, and the second advance moves the clock to 10 s. When the slots come free there, the
    // first has waited 10 s and is dropped, while the second has waited exactly 5 s and is sent.
    MainQueue::drain();
    clock.advance(5s);
    const auto waited = spawn(mainExecutor(), [&] { return client.historyQuery({.requestId = "in time"}); });
    MainQueue::drain();
    clock.advance(5s);
    // Only once the client has given up may the host answer: its answer would otherwise win the race.
    EXPECT_TRUE(waitUntil(
        [&] { return std::ranges::all_of(calls, &TaskHandle<LastFmPassthroughResponse>::isFinished); }));
    host.command("release");

    for (const auto& call : calls) {
        const LastFmPassthroughResponse response = await(call);
        EXPECT_EQ(response.errorCode, "timeout");
        EXPECT_EQ(response.errorMessage, "Last.fm didn't answer in time.");
    }
    EXPECT_EQ(await(expired), LastFmPassthroughResponse::failure("late", LastFmPassthroughError::timeout()));
    // Slots are taken in turn while their loads are equal. The history query and the hello took 0
    // and 1, the four calls 2, 3, 0 and 1, so this query queued behind the call in slot 2.
    EXPECT_TRUE(logged("Query 12 not sent: it waited too long for query port 2"));
    // This text is the host's own time-out answer, which proves that the query was sent.
    EXPECT_EQ(await(waited).message, "Listening history did not answer in time");
    // One line for each Last.fm call, type 11, that ran out of time.
    EXPECT_EQ(logCount("Query 11 on query port"), 4U);
}

TEST(MessagePortLink, FollowsAHostThatStartsLateOrIsKilledAndRestarted) {
    MessagePortClient client;
    client.start();
    EXPECT_FALSE(client.isConnected().get());
    EXPECT_TRUE(logged("Message port not available"));

    auto host = std::make_unique<Host>();
    // The failed start() left the client listening for the signal, so a "post" is enough to
    // connect it; the test doesn't call start() again.
    host->command("post");
    EXPECT_TRUE(waitUntil([&] { return client.isConnected().get() && title(client) == "First Song"; }));
    EXPECT_TRUE(await(client.sendLockScreenHello({})).isEnabled);

    host->kill();
    client.requestStateUpdate();
    EXPECT_FALSE(client.isConnected().get());
    // Status -3 is what a dead peer gives here, unlike the -2 of a reply that came too late.
    EXPECT_TRUE(logged("Message port disconnected, status: -3"));
    EXPECT_EQ(await(client.sendLockScreenHello({})), LockScreenAddOnConfiguration::locked);

    // The new Host is built before the old one is destroyed. That works because kill() has already
    // ended the old process, which can no longer hold the port names.
    host = std::make_unique<Host>();
    host->command("title Reborn");
    host->command("post");
    EXPECT_TRUE(waitUntil([&] { return client.isConnected().get() && title(client) == "Reborn"; }));
    EXPECT_TRUE(await(client.sendLockScreenHello({})).isEnabled);
}

TEST(MessagePortLink, ASignalThatArrivesAsTheClientStopsDoesNothing) {
    MessagePortClient client;
    client.start();
    // Started after the client, whose start() therefore found no port. A connection could come
    // only from the signal.
    Host host;
    // Observed after the client, so it runs after the client's observer has queued its work.
    bool hasStopped = false;
    const Subscription stopper =
        DarwinNotifications::observe("pl.brindlemoss.Lyrewave.playerStateChanged", [&] {
            client.stop();
            hasStopped = true;
        });
    host.command("post");
    ASSERT_TRUE(waitUntil([&] { return hasStopped; }));
    // Runs whatever the client's observer had queued. Without it the checks below would pass
    // merely because that work hadn't had its turn.
    MainQueue::drain();
    EXPECT_FALSE(client.isConnected().get());
    EXPECT_FALSE(logged("Darwin notification received: playerStateChanged"));
    EXPECT_FALSE(logged("Connected to message port"));
}

TEST(MessagePortLink, AQueryEndsWithItsTaskAndMayOutliveItsClient) {
    Host host({"--delay", "1"});
    // The id is captured by value because the task can run after this helper has returned. The
    // client is captured by reference and has to exist until the query has been sent.
    const auto ask = [](MessagePortClient& client, std::string id) {
        return spawn(mainExecutor(), [&client, id] { return client.historyQuery({.requestId = id}); });
    };
    std::vector<TaskHandle<HistoryXPCResponse>> kept;
    for (int round = 0; round < 4; ++round) {
        auto client = std::make_unique<MessagePortClient>(mainPort, MessagePortSecret::current);
        const auto cancelled = ask(*client, "cancelled");
        kept.push_back(ask(*client, "kept " + std::to_string(round)));
        // Both queries have to be on their way before one is cancelled and the client destroyed.
        MainQueue::drain();
        cancelled.cancel();
        // Ends while the host still takes its time over both exchanges.
        EXPECT_THROW(await(cancelled), CancellationError);
        EXPECT_FALSE(kept.back().isFinished());
        // Under AddressSanitizer, a query that used its client after the wait would touch freed memory.
        client.reset();
    }
    // The ids differ by round, so an answer that reached the wrong query would show.
    for (std::size_t round = 0; round < kept.size(); ++round)
        EXPECT_EQ(await(kept[round]),
                  HistoryXPCResponse::success("kept " + std::to_string(round), toBytes("{\"plays\":3}")));
}

TEST(MessagePortLink, AServingHostSleepsBetweenMessages) {
    Host host;
    MessagePortClient client;
    client.start();
    // An answered hello first, so that idleness is measured on a host that has already served a
    // message.
    ASSERT_TRUE(await(client.sendLockScreenHello({})).isEnabled);
    if (canObserveIdleness) {
        EXPECT_TRUE(becomesIdle(host.pid()));
    }
}

TEST(MessagePortLink, ALocalResponderAnswersInProcessAndKeepsTheClientOffThePorts) {
    Host host;
    MessagePortClient client;
    client.start();
    ASSERT_TRUE(client.isConnected().get());

    // Setting a responder stops a running client, and start() doesn't connect while one is set.
    client.setLocalResponder(ScreenshotResponders::screenshotRefuseAll());
    EXPECT_TRUE(logged("Stopping message port client"));
    EXPECT_FALSE(client.isConnected().get());
    client.start();
    EXPECT_TRUE(logged("Message port client answers locally; not connecting"));
    EXPECT_FALSE(client.isConnected().get());

    // Clears the earlier lines, so the empty log further down shows that the four queries were
    // answered without a line about ports or sending.
    clearLog();
    EXPECT_EQ(await(client.historyQuery({.requestId = "h"})),
              HistoryXPCResponse::failure("h", HistoryQueryErrorCode::unavailable, "screenshot mode"));
    EXPECT_EQ(await(client.lastFmCall({.requestId = "c"})).errorCode, "notSignedIn");
    EXPECT_EQ(await(client.lastFmImage({.requestId = "i"})).errorMessage, "Lyrewave isn't reachable.");
    EXPECT_EQ(await(client.lastFmQuery({.requestId = "q"})), std::nullopt);
    EXPECT_TRUE(logLines().empty());
    // The hello isn't passed to the responder: it is refused with a log line and answered as
    // locked.
    EXPECT_EQ(await(client.sendLockScreenHello({})), LockScreenAddOnConfiguration::locked);
    EXPECT_TRUE(logged("sendQuery: refused, the client answers locally"));

    client.setLocalResponder(ScreenshotResponders::screenshotStats());
    EXPECT_EQ(await(client.historyQuery({.requestId = "seeded"})).requestId, "seeded");
    client.setLocalResponder(std::nullopt);
    // Taking the responder away doesn't reconnect the client by itself.
    EXPECT_FALSE(client.isConnected().get());
}

} // namespace
} // namespace lyrewave::test
