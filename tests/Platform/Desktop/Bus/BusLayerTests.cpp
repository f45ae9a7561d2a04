/*
 * Tests the bus layer on a session bus, with connections of its own in the part of other programs.
 * OtherConnection opens a separate connection per instance, so its signals and names pass through
 * the bus before Bus sees them. Service sits on such a connection and counts the requests that
 * reach it, which lets a test act only once a call has arrived. Tests wait with await or
 * waitUntil, and where a surplus delivery would be wrong they sync and process events once more
 * before they compare.
 */
#include "Platform/Async/Spawn.h"
#include "Platform/Desktop/Bus/Bus.h"
#include "tests/support/Waiting.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;

const QString path = QStringLiteral("/pl/example/Service");
const QString interface = QStringLiteral("pl.example.Service");

/// A connection of its own on the test's bus, as another program would have.
class OtherConnection {
public:
    // QtDBus shares one connection among all users of a name, so each instance counts up to a
    // fresh label: "other 1", then "other 2". The members initialise in declaration order, and
    // both the connection and the unique name need the member before them.
    OtherConnection()
        : label_(QStringLiteral("other %1").arg(++count)),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, label_)),
          uniqueName_(bus_.baseService()) {}
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    ~OtherConnection() { close(); }

    [[nodiscard]] QDBusConnection& bus() { return bus_; }
    [[nodiscard]] const QString& uniqueName() const { return uniqueName_; }

    // Waits for a round trip on this connection, so the bus has the signal on return, and signals
    // emitted one after another stay in order even between two senders.
    void emitSignal(const QString& member, const QString& argument) {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
        signal << argument;
        ASSERT_TRUE(bus_.send(signal));
        // Sent once the bus has answered a later question.
        std::ignore = bus_.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }

    /// As a crash would: the bus frees every name of the connection.
    void close() {
        // The connection closes with its last reference.
        bus_ = QDBusConnection(QString());
        // Qt's table of named connections holds the other reference, which this drops. After an
        // explicit close() the destructor comes here again, when the label no longer names a
        // connection.
        QDBusConnection::disconnectFromBus(label_);
    }

private:
    static inline int count = 0;
    QString label_;
    QDBusConnection bus_;
    QString uniqueName_;
};

/// A service that echoes `Echo`, answers `Fail` with an error, and never answers `Hang`.
class Service : public QDBusVirtualObject {
public:
    // The object is registered before the name, so a caller that finds the name also finds the
    // object behind it.
    explicit Service(const QString& name) {
        EXPECT_TRUE(connection_.bus().registerVirtualObject(path, this));
        EXPECT_TRUE(connection_.bus().registerService(name));
    }

    QString introspect(const QString&) const override { return {}; }
    // True tells QtDBus that the message is dealt with, so it sends no error of its own. That is
    // what leaves Hang unanswered: with false the caller would get an error instead of waiting.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Counted before any reply goes out, so a test can watch this number to learn that a Hang
        // has arrived.
        ++calls;
        if (message.member() == QStringLiteral("Echo"))
            connection.send(message.createReply(message.arguments()));
        else if (message.member() == QStringLiteral("Fail"))
            connection.send(message.createErrorReply(QStringLiteral("pl.example.Error.Refused"),
                                                     QStringLiteral("refused")));
        return true;
    }

    std::atomic<int> calls = 0;

private:
    OtherConnection connection_;
};

QDBusMessage request(const QString& member, const QString& service = QStringLiteral("pl.example.Service")) {
    return busMethodCall(service, path, interface, member, {QStringLiteral("hello")});
}

TEST(BusCall, GivesTheReplyOrTheErrorAndNeverHoldsUpTheMainThread) {
    Service service(QStringLiteral("pl.example.Service"));
    const Bus bus = Bus::session();

    const QDBusMessage echo = await(bus.call(request(QStringLiteral("Echo"))));
    ASSERT_EQ(echo.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(echo.arguments(), QVariantList{QStringLiteral("hello")});

    const std::pair<QDBusMessage, QString> failures[] = {
        {request(QStringLiteral("Fail")), QStringLiteral("pl.example.Error.Refused")},
        {request(QStringLiteral("Echo"), QStringLiteral("pl.example.Absent")),
         QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")},
    };
    for (const auto& [message, error] : failures)
        EXPECT_EQ(await(bus.call(message)).errorName(), error) << message.member().toStdString();
    EXPECT_EQ(await(bus.call(request(QStringLiteral("Hang")), 50ms)).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.NoReply"));
    // No connection was opened under this name; the call still has to end, and with an error
    // message.
    EXPECT_EQ(
        await(Bus(QDBusConnection(QStringLiteral("none"))).call(request(QStringLiteral("Echo")))).type(),
        QDBusMessage::ErrorMessage);

    // While one call waits for a service that never answers, others come and go on the same thread,
    // awaited on the main thread and on the pool alike.
    const int before = service.calls;
    const auto hanging = spawn(mainExecutor(), [bus]() -> Task<QDBusMessage> {
        co_return co_await bus.call(request(QStringLiteral("Hang")), 10min);
    });
    // Once the count is up by one, the hanging call is known to be with the service, so the Echo
    // calls below really overlap with it.
    ASSERT_TRUE(waitUntil([&] { return service.calls == before + 1; }));
    EXPECT_EQ(await(bus.call(request(QStringLiteral("Echo")))).type(), QDBusMessage::ReplyMessage);
    const auto fromPool = spawn(poolExecutor(), [bus]() -> Task<QDBusMessage> {
        co_return co_await bus.call(request(QStringLiteral("Echo")));
    });
    EXPECT_EQ(await(fromPool).type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(hanging.isFinished());
    hanging.cancel();
    EXPECT_THROW(await(hanging), CancellationError);
}

TEST(BusCall, ThatChoosesNoTimeOutEndsWithinAFewSecondsWhenThePeerNeverAnswers) {
    Service service(QStringLiteral("pl.example.Stuck"));
    const Bus bus = Bus::session();
    const QDBusMessage hang = request(QStringLiteral("Hang"), QStringLiteral("pl.example.Stuck"));
    EXPECT_LE(Bus::defaultTimeout, 5s) << "a few seconds, far below D-Bus's own 25 s";

    // The promise of the bus layer, with room for a loaded machine; not a measure of its speed.
    const auto limit = Bus::defaultTimeout + 1s;
    using Clock = std::chrono::steady_clock;
    // Both forms leave out the time-out, so the default has to end them. The table holds
    // functions, not replies, so each call starts inside its own measurement.
    const std::vector<std::pair<std::string_view, std::function<QDBusMessage()>>> calls = {
        {"awaited", [&] { return await(bus.call(hang)); }},
        {"waited for on the main thread", [&] { return bus.callAndWait(hang); }},
    };
    // With a default of 5 s the limit is 6 s, which a call that fell back on 25 s would clearly
    // miss.
    for (const auto& [form, call] : calls) {
        const auto start = Clock::now();
        EXPECT_EQ(call().errorName(), QStringLiteral("org.freedesktop.DBus.Error.NoReply")) << form;
        EXPECT_LT(Clock::now() - start, limit) << form;
    }
}

TEST(BusCall, CancelledWhileItWaitsEndsAtOnceAndLeavesNothingBehind) {
    Service service(QStringLiteral("pl.example.Silent"));
    const Bus bus = Bus::session();
    // Cancelled before the call went out, while it waits, and while it waits from another thread.
    int sent = 0;
    // The remainder of round by 3 picks the case: 0 cancels at once, 1 after the request has
    // arrived, 2 likewise but from a second thread. Rounds 0 to 49 give 17, 17 and 16 of them.
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> hasReplied = false;
        const auto task = spawn(mainExecutor(), [bus, &hasReplied]() -> Task<> {
            std::ignore = co_await bus.call(
                request(QStringLiteral("Hang"), QStringLiteral("pl.example.Silent")), 10min);
            hasReplied = true;
        });
        if (round % 3 != 0) {
            // Only rounds that let the request out are counted, 33 by the end. A call cancelled
            // before that must add nothing to service.calls, or the two numbers drift apart.
            ++sent;
            ASSERT_TRUE(waitUntil([&] { return service.calls == sent; }));
        }
        if (round % 3 == 2)
            std::thread([&] { task.cancel(); }).join();
        else
            task.cancel();
        EXPECT_THROW(await(task), CancellationError) << round;
        EXPECT_FALSE(hasReplied);
    }
}

TEST(BusSubscription, DeliversUntilItsTokenEndsAndHearsOnlyTheSenderItNames) {
    OtherConnection sender;
    OtherConnection impostor;
    const Bus bus = Bus::session();
    std::vector<QString> heard;
    // An empty sender matches anyone. The callback copies from, because the parameter is a
    // reference that ends with this function, while the callback runs later.
    const auto listen = [&](const QString& from) {
        return bus.subscribe({from, path, interface, QStringLiteral("Said"), {}, QStringLiteral("s")},
                             [&, from](const QDBusMessage& message) {
                                 heard.push_back((from.isEmpty() ? u"any:"_qs : u"named:"_qs) +
                                                 message.arguments().value(0).toString());
                             });
    };
    Subscription any = listen({});
    const Subscription named = listen(sender.uniqueName());
    ASSERT_TRUE(any && named);
    // The signals come from other connections, and the bus keeps no order between connections. It
    // has to know both subscriptions before the first signal is sent.
    ASSERT_TRUE(bus.sync());

    sender.emitSignal(QStringLiteral("Said"), QStringLiteral("one"));
    impostor.emitSignal(QStringLiteral("Said"), QStringLiteral("two"));
    // "one" reaches both subscriptions and "two" only the open one, which makes three entries.
    // After the reset, "three" adds a fourth through the named one.
    ASSERT_TRUE(waitUntil([&] { return heard.size() >= 3; }));
    any.reset();
    sender.emitSignal(QStringLiteral("Said"), QStringLiteral("three"));
    ASSERT_TRUE(waitUntil([&] { return heard.size() >= 4; }));
    ASSERT_TRUE(bus.sync());
    QCoreApplication::processEvents();
    EXPECT_THAT(heard, testing::UnorderedElementsAre(u"any:one"_qs, u"named:one"_qs, u"any:two"_qs,
                                                     u"named:three"_qs));

    // A callback may end its own subscription; nothing queued for it arrives afterwards.
    int calls = 0;
    Subscription once;
    once = bus.subscribe({{}, path, interface, QStringLiteral("Said")}, [&](const QDBusMessage&) {
        ++calls;
        once.reset();
    });
    ASSERT_TRUE(bus.sync());
    // Both signals are on the bus before the loop below delivers the first, so the second may
    // already be queued when the callback resets its subscription.
    sender.emitSignal(QStringLiteral("Said"), QStringLiteral("four"));
    sender.emitSignal(QStringLiteral("Said"), QStringLiteral("five"));
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    ASSERT_TRUE(bus.sync());
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(BusNameWatch, TellsANameAppearingChangingOwnerAndVanishing) {
    const QString name = QStringLiteral("pl.example.Watched");
    OtherConnection early;
    // Goes through interface() because QDBusConnection::registerService takes no options.
    // QueueService keeps early in line when it loses the name, and AllowReplacement lets later
    // take it.
    ASSERT_EQ(early.bus()
                  .interface()
                  ->registerService(name, QDBusConnectionInterface::QueueService,
                                    QDBusConnectionInterface::AllowReplacement)
                  .value(),
              QDBusConnectionInterface::ServiceRegistered);

    const Bus bus = Bus::session();
    std::vector<QString> told;
    QStringList toldUnderPrefix;
    const Subscription watch =
        bus.watchName(name, [&](const NameOwner& change) { told.push_back(change.owner); });
    // The prefix stops in the middle of a word: it covers pl.example.Watched and
    // pl.example.Watched.instance2, but not pl.example.Other.
    const Subscription prefixWatch =
        bus.watchNames(QStringLiteral("pl.example.Watch"), [&](const NameOwner& change) {
            toldUnderPrefix.push_back(change.name + u'=' + change.owner);
        });
    EXPECT_TRUE(told.empty()) << "never from within the call";
    ASSERT_TRUE(waitUntil([&] { return told.size() == 1 && toldUnderPrefix.size() == 1; }));

    OtherConnection later;
    ASSERT_EQ(later.bus()
                  .interface()
                  ->registerService(name, QDBusConnectionInterface::ReplaceExistingService)
                  .value(),
              QDBusConnectionInterface::ServiceRegistered);
    ASSERT_TRUE(waitUntil([&] { return told.size() == 2; }));
    OtherConnection sibling;
    ASSERT_TRUE(sibling.bus().registerService(QStringLiteral("pl.example.Watched.instance2")));
    ASSERT_TRUE(sibling.bus().registerService(QStringLiteral("pl.example.Other")));
    later.close();
    // The prefix watch has heard of early, later, the sibling's instance2 and early again, which
    // makes four. The watch on the single name leaves out the sibling and has three.
    ASSERT_TRUE(waitUntil([&] { return told.size() == 3 && toldUnderPrefix.size() == 4; }))
        << told.size() << ' ' << toldUnderPrefix.join(u' ').toStdString();
    ASSERT_TRUE(bus.sync());
    QCoreApplication::processEvents();

    // The early connection was queued behind the later one, so the name comes back to it.
    EXPECT_THAT(told, ElementsAre(early.uniqueName(), later.uniqueName(), early.uniqueName()));
    early.close();
    ASSERT_TRUE(waitUntil([&] { return told.size() == 4; }));
    EXPECT_EQ(told.back(), QString()) << "vanished";
    // A superset, because the wait above looks only at told: the entry for the vanished name may
    // or may not be here yet.
    EXPECT_THAT(toldUnderPrefix,
                testing::IsSupersetOf({name + u'=' + early.uniqueName(), name + u'=' + later.uniqueName(),
                                       u"pl.example.Watched.instance2="_qs + sibling.uniqueName()}));
    EXPECT_TRUE(std::ranges::none_of(
        toldUnderPrefix, [](const QString& entry) { return entry.startsWith(u"pl.example.Other"_qs); }));
}

} // namespace
} // namespace lyrewave::test
