#include "Platform/Desktop/Bus/Bus.h"

#include "Platform/Async/Continuation.h"
#include "Platform/Async/Guarded.h"
#include "Platform/Desktop/Bus/BusReceiver.h"
#include "Platform/Log/Logger.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <memory>

namespace lyrewave {

void BusReceiver::receive(const QDBusMessage& message) {
    if (!hasEnded_)
        runGuarded("bus signal", [&] { deliver_(message); });
}

namespace {

const QString daemonService = QStringLiteral("org.freedesktop.DBus");
const QString daemonPath = QStringLiteral("/org/freedesktop/DBus");
const QString daemonInterface = QStringLiteral("org.freedesktop.DBus");

int milliseconds(Duration timeout) {
    const auto count = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    return static_cast<int>(std::clamp<std::int64_t>(count, 1, INT_MAX));
}

/// Runs the job on the main thread: at once when called there, else from its event loop.
void onMainThread(std::function<void()> job) {
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        job();
    else
        QMetaObject::invokeMethod(application, std::move(job), Qt::QueuedConnection);
}

/// One call in flight. The watcher is touched on the main thread only.
struct PendingCall {
    Continuation<QDBusMessage> reply;
    QDBusPendingCallWatcher* watcher = nullptr;

    void start(const QDBusConnection& bus, const QDBusMessage& message, int timeout,
               const std::shared_ptr<PendingCall>& self) {
        if (reply.isSettled())
            return;
        watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, timeout));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [self](QDBusPendingCallWatcher* finished) {
                             self->watcher = nullptr;
                             finished->deleteLater();
                             self->reply.resume(finished->reply());
                         });
    }

    void abandon() { delete std::exchange(watcher, nullptr); }
};

QDBusMessage noBus() {
    return QDBusMessage::createError(QDBusError::Disconnected, QStringLiteral("There is no bus."));
}

/// The call's coroutine, with its own copy of the bus, so that the task may outlive the caller's.
Task<QDBusMessage> callOn(Bus bus, QDBusMessage message, Duration timeout) {
    const std::stop_token cancellation = co_await CurrentCancellation{};
    if (cancellation.stop_requested())
        throw CancellationError();
    const auto connection = bus.connection();
    if (!connection)
        co_return noBus();

    auto pending = std::make_shared<PendingCall>();
    const Continuation<QDBusMessage> reply = pending->reply;
    onMainThread([pending, connection = *connection, message, timeout = milliseconds(timeout)] {
        pending->start(connection, message, timeout, pending);
    });
    // Settles the reply, so that whichever of this and the await's own wake-up comes first, the task sees
    // the cancellation and nothing else; the call itself is dropped on the main thread.
    const std::stop_callback abandon(cancellation, [pending] {
        if (pending->reply.fail(std::make_exception_ptr(CancellationError())))
            onMainThread([pending] { pending->abandon(); });
    });
    QDBusMessage answer = co_await reply;
    // A reply that came just before the cancellation, and waited for this task's executor, is dropped too.
    if (cancellation.stop_requested())
        throw CancellationError();
    co_return answer;
}

/// The watch of one name or of all names with a prefix. Lives on the main thread; its replies and signals
/// come in the order in which the bus sent them, so the last word on a name is always the newest.
class NameWatch : public std::enable_shared_from_this<NameWatch> {
public:
    NameWatch(Bus bus, QString name, bool isPrefix, std::function<void(const NameOwner&)> onChange)
        : bus_(std::move(bus)), name_(std::move(name)), isPrefix_(isPrefix), onChange_(std::move(onChange)) {}

    void start(const QDBusConnection& connection) {
        connection_ = connection;
        // The rule goes to the bus before the question, so no change between the two is lost.
        signals_ =
            bus_.subscribe({daemonService, daemonPath, daemonInterface, QStringLiteral("NameOwnerChanged"),
                            isPrefix_ ? QStringList() : QStringList{name_}, QStringLiteral("sss")},
                           [this](const QDBusMessage& message) {
                               const QVariantList arguments = message.arguments();
                               if (arguments.size() == 3 && isWatched(arguments[0].toString()))
                                   tell(arguments[0].toString(), arguments[2].toString());
                           });
        if (isPrefix_)
            ask(busMethodCall(daemonService, daemonPath, daemonInterface, QStringLiteral("ListNames")),
                [this](const QDBusMessage& reply) {
                    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                        for (const QString& name : reply.arguments().constFirst().toStringList())
                            if (isWatched(name))
                                askOwner(name);
                });
        else
            askOwner(name_);
    }

    void end() {
        hasEnded_ = true;
        signals_.reset();
        // A reply being handled now may be among its children.
        context_->deleteLater();
    }

private:
    [[nodiscard]] bool isWatched(const QString& name) const {
        return isPrefix_ ? name.startsWith(name_) && !name.startsWith(u':') : name == name_;
    }

    void askOwner(const QString& name) {
        ask(busMethodCall(daemonService, daemonPath, daemonInterface, QStringLiteral("GetNameOwner"), {name}),
            [this, name](const QDBusMessage& reply) {
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    tell(name, reply.arguments().constFirst().toString());
                else
                    tell(name, {});
            });
    }

    void ask(const QDBusMessage& message, std::function<void(const QDBusMessage&)> onReply) {
        auto* watcher = new QDBusPendingCallWatcher(
            connection_.asyncCall(message, milliseconds(Bus::defaultTimeout)), context_);
        QObject::connect(
            watcher, &QDBusPendingCallWatcher::finished, watcher,
            [watch = weak_from_this(), onReply = std::move(onReply)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (const auto self = watch.lock(); self && !self->hasEnded_)
                    runGuarded("bus name watch", [&] { onReply(finished->reply()); });
            });
    }

    void tell(const QString& name, const QString& owner) {
        // The callback may end the watch.
        const auto self = shared_from_this();
        const auto told = owners_.find(name);
        const QString before = told == owners_.end() ? QString() : told->second;
        if (owner == before)
            return;
        if (owner.isEmpty())
            owners_.erase(told);
        else
            owners_.insert_or_assign(name, owner);
        onChange_({name, owner});
    }

    Bus bus_;
    QString name_;
    bool isPrefix_;
    std::function<void(const NameOwner&)> onChange_;
    QDBusConnection connection_{QString()};
    Subscription signals_;
    /// Owns the questions under way; `end` frees it.
    QObject* context_ = new QObject;
    std::map<QString, QString> owners_;
    bool hasEnded_ = false;
};

Subscription startWatch(const Bus& bus, const QString& name, bool isPrefix,
                        std::function<void(const NameOwner&)> onChange) {
    const auto connection = bus.connection();
    if (!connection)
        return {};
    auto watch = std::make_shared<NameWatch>(bus, name, isPrefix, std::move(onChange));
    watch->start(*connection);
    // Replies already on their way find the watch ended; the event loop frees what they need.
    return Subscription([watch] { watch->end(); });
}

} // namespace

Bus Bus::session() {
    return Bus(Kind::session);
}

Bus Bus::system() {
    return Bus(Kind::system);
}

Bus::Bus(QDBusConnection connection) : kind_(Kind::other), other_(std::move(connection)) {}

std::optional<QDBusConnection> Bus::connection() const {
    switch (kind_) {
    case Kind::session: {
        static std::atomic<bool> wasAbsenceLogged = false;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            return bus;
        if (!wasAbsenceLogged.exchange(true))
            platformLogger("Bus").error(
                "no session bus (%{public}s); notifications and running programs are off",
                bus.lastError().message().toStdString());
        return std::nullopt;
    }
    case Kind::system:
        if (QDBusConnection bus = QDBusConnection::systemBus(); bus.isConnected())
            return bus;
        return std::nullopt;
    case Kind::other:
        if (other_->isConnected())
            return other_;
        return std::nullopt;
    }
    return std::nullopt;
}

Task<QDBusMessage> Bus::call(QDBusMessage message, Duration timeout) const {
    return callOn(*this, message, timeout);
}

QDBusMessage Bus::callAndWait(QDBusMessage message, Duration timeout) const {
    const auto bus = connection();
    if (!bus)
        return noBus();
    return bus->call(message, QDBus::Block, milliseconds(timeout));
}

bool Bus::sync(Duration timeout) const {
    return callAndWait(busMethodCall(daemonService, daemonPath, QStringLiteral("org.freedesktop.DBus.Peer"),
                                     QStringLiteral("Ping")),
                       timeout)
               .type() == QDBusMessage::ReplyMessage;
}

Subscription Bus::subscribe(const BusMatch& match, std::function<void(const QDBusMessage&)> deliver) const {
    auto bus = connection();
    if (!bus)
        return {};
    auto receiver = std::make_unique<BusReceiver>(std::move(deliver));
    if (!bus->connect(match.sender, match.path, match.interface, match.member, match.arguments,
                      match.signature, receiver.get(), SLOT(receive(QDBusMessage))))
        return {};
    return Subscription([bus = *bus, match, receiver = receiver.release()]() mutable {
        bus.disconnect(match.sender, match.path, match.interface, match.member, match.arguments,
                       match.signature, receiver, SLOT(receive(QDBusMessage)));
        receiver->end();
        receiver->deleteLater();
    });
}

Subscription Bus::watchName(const QString& name, std::function<void(const NameOwner&)> onChange) const {
    return startWatch(*this, name, false, std::move(onChange));
}

Subscription Bus::watchNames(const QString& prefix, std::function<void(const NameOwner&)> onChange) const {
    return startWatch(*this, prefix, true, std::move(onChange));
}

QDBusMessage busMethodCall(const QString& service, const QString& path, const QString& interface,
                           const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return message;
}

} // namespace lyrewave
