/*
 * Tests notifications and the list of running programs between separate processes on one session
 * bus. The test program plays one side itself; Peer starts bus-peer as the other, sends it one
 * command at a time and reads what it prints. Each command is confirmed by a numbered "done" line,
 * so a test goes on only when the peer has acted. A test that observes something itself calls
 * syncWithBus before anyone posts, so that the bus already knows of the observer. What arrives
 * later is awaited with waitUntil or Peer::hears.
 */
#include "Platform/Desktop/Bus/Bus.h"
#include "Platform/Desktop/Bus/BusNames.h"
#include "Platform/Desktop/Bus/DarwinNotifications.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/Process/Processes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Idleness.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;

/// Another program on the test's bus, driven line by line.
class Peer {
public:
    explicit Peer(const ChildProcess::Environment& environment = {})
        : process_({built("bin/bus-peer").string()}, environment) {}

    /// Returns once the peer has carried the command out.
    void run(std::string_view command) {
        process_.sendLine(command);
        // The numbers on both sides run in step from 1, so each command waits for its own answer.
        // The newline keeps "done 1" from matching "done 12".
        if (!process_.waitForOutput("done " + std::to_string(++commands_) + "\n"))
            throw std::runtime_error("the peer did not carry out: " + std::string(command));
    }

    // Counts whole lines: a match has to end in a newline and begin at the start of the output or
    // after another newline. So "programs" is not found in "programs 12 34".
    [[nodiscard]] std::size_t heard(std::string_view line) const {
        const std::string output = process_.output();
        std::size_t count = 0;
        for (auto at = output.find(std::string(line) + '\n'); at != std::string::npos;
             at = output.find(std::string(line) + '\n', at + 1))
            count += at == 0 || output[at - 1] == '\n';
        return count;
    }

    // Looks at all output since the peer started, so a second hearing of the same line has to be
    // asked for with times = 2.
    [[nodiscard]] bool hears(std::string_view line, std::size_t times = 1) const {
        return waitUntil([&] { return heard(line) >= times; });
    }

    ChildProcess& process() { return process_; }

private:
    ChildProcess process_;
    int commands_ = 0;
};

/// A round trip to the bus, which handles each program's messages in order: what this program sent
/// before has been routed once it returns.
void syncWithBus() {
    std::ignore = QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.DBus"));
}

TEST(DarwinNotifications, ReachObserversInOtherProgramsAndThePosterItself) {
    Peer peer;
    peer.run("observe pl.example.changed");
    std::vector<std::thread::id> calls;
    const Subscription observer = DarwinNotifications::observe(
        "pl.example.changed", [&] { calls.push_back(std::this_thread::get_id()); });
    syncWithBus();

    peer.run("post pl.example.changed");
    ASSERT_TRUE(waitUntil([&] { return calls.size() == 1; }));
    EXPECT_TRUE(peer.hears("darwin pl.example.changed"));

    DarwinNotifications::post("pl.example.changed");
    ASSERT_TRUE(peer.hears("darwin pl.example.changed", 2));
    ASSERT_TRUE(waitUntil([&] { return calls.size() == 2; }));
    EXPECT_THAT(calls, ElementsAre(std::this_thread::get_id(), std::this_thread::get_id()));
}

TEST(DarwinNotifications, AreObservedByEachRegistrationOnItsOwnUntilItEnds) {
    int first = 0;
    int second = 0;
    int other = 0;
    Subscription firstObserver;
    firstObserver = DarwinNotifications::observe("pl.example.name", [&] {
        ++first;
        firstObserver.reset();
    });
    const Subscription secondObserver = DarwinNotifications::observe("pl.example.name", [&] { ++second; });
    // This name merely begins with the posted one, which must not count as a match.
    const Subscription otherObserver =
        DarwinNotifications::observe("pl.example.name.longer", [&] { ++other; });
    syncWithBus();

    // The first observer ends itself on the first of these two posts, so the second must pass it
    // by. The second observer hears both, and one more below.
    DarwinNotifications::post("pl.example.name");
    DarwinNotifications::post("pl.example.name");
    ASSERT_TRUE(waitUntil([&] { return second == 2; }));
    DarwinNotifications::post("pl.example.name");
    ASSERT_TRUE(waitUntil([&] { return second == 3; }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(other, 0);
}

TEST(Bus, WakesOnlyTheProgramsThatObserveANameAndLetsIdleOnesSleep) {
    if (!canObserveIdleness)
        GTEST_SKIP() << "the sanitizer's own thread wakes up";
    ChildProcess sleeper({"sleep", "1000"});
    Peer peer;
    peer.run("publish pl.example.Idle");
    peer.run("observe pl.example.wanted");
    peer.run("observe-distributed pl.example.wanted");
    // The peer now waits for everything at once: a publication, both kinds of notification and the
    // exit of a process. Polling for any of them would show up in its wake-ups.
    peer.run("watch " + std::to_string(sleeper.pid()));
    ASSERT_TRUE(becomesIdle(peer.process().pid()));

    // Each post reaches the peer on its own, so a peer that heard them would wake for each.
    const std::uint64_t before = wakeUpCount(peer.process().pid());
    for (int round = 0; round < 100; ++round) {
        DarwinNotifications::post("pl.example.unwanted");
        DistributedNotifications::post("pl.example.unwanted");
        syncWithBus();
    }
    // A wanted post closes the series, and hearing it shows that the peer still listens. 200
    // unwanted posts went before, so a peer woken by each would be far above the limit of 40.
    DarwinNotifications::post("pl.example.wanted");
    ASSERT_TRUE(peer.hears("darwin pl.example.wanted"));
    EXPECT_LT(wakeUpCount(peer.process().pid()) - before, 40U);

    sleeper.signal(SIGKILL);
    EXPECT_TRUE(peer.hears("exited " + std::to_string(sleeper.pid())));
}

TEST(DistributedNotifications, CarryTheirUserInfoBetweenPrograms) {
    Peer peer;
    peer.run("observe-distributed pl.example.status");
    std::vector<NotificationInfo> received;
    const Subscription observer = DistributedNotifications::observe(
        "pl.example.status", [&](const NotificationInfo& info) { received.push_back(info); });
    syncWithBus();

    peer.run("post-distributed pl.example.status");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    const NotificationInfo expected = {
        {"connected", true}, {"count", std::int64_t{-7}}, {"ratio", 0.25}, {"version", "1.2.3"}};
    EXPECT_EQ(received.front(), expected);

    DistributedNotifications::post("pl.example.status", {{"version", "ünï"}, {"connected", false}});
    // The peer also hears its own post. Keys are expected in sorted order, whatever order they
    // were posted in, and 0.25 with six decimals.
    EXPECT_TRUE(peer.hears(
        R"(distributed pl.example.status connected=true count=-7 ratio=0.250000 version="1.2.3")"));
    EXPECT_TRUE(peer.hears(R"(distributed pl.example.status connected=false version="ünï")"));
}

TEST(DistributedNotifications, TakeWhatTheyCanFromForeignSignals) {
    std::vector<NotificationInfo> received;
    const Subscription observer = DistributedNotifications::observe(
        "pl.example.foreign", [&](const NotificationInfo& info) { received.push_back(info); });
    syncWithBus();

    const auto sendSignal = [](const char* member, QList<QVariant> arguments) {
        QDBusMessage message = QDBusMessage::createSignal(QString::fromUtf8(BusNames::objectPath),
                                                          QString::fromUtf8(BusNames::notificationInterface),
                                                          QString::fromLatin1(member));
        message.setArguments(std::move(arguments));
        ASSERT_TRUE(QDBusConnection::sessionBus().send(message));
    };
    // None of these three may reach the observer: one has no dictionary, one has a string in its
    // place, and one has the right name but the member of the other kind of notification.
    sendSignal("Distributed", {QStringLiteral("pl.example.foreign")});
    sendSignal("Distributed", {QStringLiteral("pl.example.foreign"), QStringLiteral("not a dictionary")});
    sendSignal("Darwin", {QStringLiteral("pl.example.foreign")});
    // 2^63 is one more than a signed 64-bit number can hold, and a list is not taken over, so both
    // entries drop out. 200 and 4,000,000,000 fit and arrive as std::int64_t.
    sendSignal("Distributed",
               {QStringLiteral("pl.example.foreign"),
                QVariantMap{{QStringLiteral("small"), QVariant::fromValue(std::uint8_t{200})},
                            {QStringLiteral("huge"), QVariant::fromValue(quint64{1} << 63)},
                            {QStringLiteral("list"), QStringList{QStringLiteral("a")}},
                            {QStringLiteral("unsigned"), QVariant::fromValue(4'000'000'000U)}}});
    // Sent last as a marker, so the wait below need not guess how long to look for signals that
    // must not come.
    DistributedNotifications::post("pl.example.foreign", {{"last", true}});

    ASSERT_TRUE(waitUntil([&] { return !received.empty() && received.back().contains("last"); }));
    const NotificationInfo fromForeignProgram = {{"small", std::int64_t{200}},
                                                 {"unsigned", std::int64_t{4'000'000'000}}};
    EXPECT_THAT(received, ElementsAre(fromForeignProgram, NotificationInfo{{"last", true}}));
}

TEST(RunningPrograms, FindsTheProgramsOfABundleIdentifierUntilTheyEnd) {
    Peer first;
    Peer second;
    Peer relative;
    first.run("publish pl.example.Peer");
    second.run("publish pl.example.Peer");
    relative.run("publish pl.example.Peer.Helper");
    const Subscription me = RunningPrograms::publish("pl.example.Peer", [] {});
    // A name that claims another process.
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(QStringLiteral("pl.example.Peer.p1")));

    std::vector<RunningProgram> expected;
    // The Helper has a longer identifier, and the name ending in p1 is owned by this process, not
    // by process 1, so neither is expected. The sort matches the order of list(), which goes by
    // process id.
    for (const pid_t pid : {::getpid(), first.process().pid(), second.process().pid()})
        expected.push_back({"pl.example.Peer", pid, Processes::launchDate(pid), Processes::startTime(pid)});
    std::ranges::sort(expected, {}, &RunningProgram::pid);
    EXPECT_EQ(RunningPrograms::list("pl.example.Peer"), expected);
    EXPECT_EQ(RunningPrograms::current(),
              expected[std::ranges::find(expected, ::getpid(), &RunningProgram::pid) - expected.begin()]);
    // A cut-off identifier, a parent, an empty one and a malformed one: only the full identifier
    // may match.
    for (const std::string_view other : {"pl.example.Pee", "pl.example", "", "not a name"})
        EXPECT_THAT(RunningPrograms::list(other), testing::IsEmpty()) << other;
    second.run("list pl.example.Peer");
    EXPECT_TRUE(second.hears("programs " + std::to_string(expected[0].pid) + ' ' +
                             std::to_string(expected[1].pid) + ' ' + std::to_string(expected[2].pid)));

    const RunningProgram killed =
        RunningPrograms::list("pl.example.Peer")
            .at(std::ranges::find(expected, first.process().pid(), &RunningProgram::pid) - expected.begin());
    EXPECT_FALSE(RunningPrograms::hasTerminated(killed));
    first.process().signal(SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return RunningPrograms::list("pl.example.Peer").size() == 2; }));
    // Reaped first, since a killed child keeps its process id as a zombie until its parent waits
    // for it.
    std::ignore = first.process().wait();
    EXPECT_TRUE(RunningPrograms::hasTerminated(killed));
    EXPECT_FALSE(RunningPrograms::hasTerminated(RunningPrograms::current()));
    EXPECT_TRUE(RunningPrograms::hasTerminated(
        {"pl.example.Peer", killed.pid, killed.launchDate, *killed.startTime + 1}));
}

TEST(RunningPrograms, AskAProgramToTerminateAndStopPublishingWhenAsked) {
    Peer peer;
    peer.run("publish pl.example.Polite");
    // The request below is meant for the peer alone, so a call to this program's handler is a
    // failure.
    auto me = RunningPrograms::publish("pl.example.Polite", [] { ADD_FAILURE() << "asked to terminate"; });
    ASSERT_EQ(RunningPrograms::list("pl.example.Polite").size(), 2U);

    // The list is in order of process id: with the peer at 900 and this program at 1000 the peer
    // is entry 0, the other way round entry 1.
    const RunningProgram target =
        RunningPrograms::list("pl.example.Polite").at(peer.process().pid() < ::getpid() ? 0 : 1);
    ASSERT_EQ(target.pid, peer.process().pid());
    EXPECT_TRUE(RunningPrograms::requestTermination(target));
    EXPECT_TRUE(peer.hears("terminating"));
    EXPECT_EQ(peer.process().wait(), 0);

    me.reset();
    EXPECT_THAT(RunningPrograms::list("pl.example.Polite"), testing::IsEmpty());
    EXPECT_EQ(RunningPrograms::current().bundleIdentifier, "");

    // A single element, an element that starts with a digit, an empty element, a trailing dot and
    // a space. The log is cleared each time, so the message for one identifier cannot stand in for
    // the next.
    for (const std::string identifier :
         {"single", "pl.9lives", "pl..example", "pl.example.", "pl.ex ample"}) {
        clearLog();
        EXPECT_FALSE(RunningPrograms::publish(identifier, [] {})) << identifier;
        EXPECT_TRUE(logged("makes no bus name")) << identifier;
    }
}

TEST(RunningPrograms, GiveUpPublishingWithinAFewSecondsOnABusThatHangsAndPublishOnceItAnswers) {
    const pid_t daemon = static_cast<pid_t>(QDBusConnection::sessionBus()
                                                .interface()
                                                ->servicePid(QStringLiteral("org.freedesktop.DBus"))
                                                .value());
    // Checked before the signal, because kill() with 0 would stop this program's own process
    // group.
    ASSERT_GT(daemon, 0);
    ::kill(daemon, SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    Subscription published = RunningPrograms::publish("pl.example.Stuck", [] {});
    // Measured before the daemon goes on. The checks come after SIGCONT, so a failing one cannot
    // leave the bus stopped.
    const auto waited = std::chrono::steady_clock::now() - start;
    ::kill(daemon, SIGCONT);
    EXPECT_FALSE(published);
    // The promise of the bus layer, with room for a loaded machine; not a measure of its speed.
    EXPECT_LT(waited, Bus::defaultTimeout + 1s);
    EXPECT_TRUE(logged("could not own the bus name"));

    // The bus took the request late, and gave the name back after it.
    EXPECT_THAT(RunningPrograms::list("pl.example.Stuck"), testing::IsEmpty());
    published = RunningPrograms::publish("pl.example.Stuck", [] {});
    EXPECT_TRUE(published);
    EXPECT_THAT(RunningPrograms::list("pl.example.Stuck"), testing::SizeIs(1));
}

TEST(Bus, WithoutASessionBusLogsOnceAndDoesNothing) {
    Peer peer({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (scratchFolder() / "none").string()}});
    for (const std::string_view command :
         {"observe pl.example.a", "observe-distributed pl.example.a", "post pl.example.a",
          "post-distributed pl.example.a", "publish pl.example.Alone", "list pl.example.Alone"})
        peer.run(command);
    // The bare word, with no process ids after it, is the answer for an empty list.
    EXPECT_TRUE(peer.hears("programs"));
    peer.process().closeInput();
    EXPECT_EQ(peer.process().wait(), 0);
    // Six commands ran without a bus, yet the log holds this one line.
    EXPECT_EQ(logCount("no session bus"), 1U);
    EXPECT_THAT(logLines(), testing::SizeIs(1));
}

} // namespace
} // namespace lyrewave::test
