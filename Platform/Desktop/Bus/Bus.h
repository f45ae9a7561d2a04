#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Async/Task.h"
#include "Platform/Base/Subscription.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>

namespace lyrewave {

/// Which signals a subscription hears. An empty field matches anything. A sender given by a well-known
/// name is resolved by the bus to that name's owner; a unique name (":1.42") hears that one connection
/// only, so that nobody else can forge its signals.
struct BusMatch {
    QString sender;
    QString path;
    QString interface;
    QString member;
    /// `arg0`, `arg1`, ...: each a string argument that must be equal.
    QStringList arguments;
    QString signature;
};

/// The owner of a bus name as a watch tells it: a unique name, or empty once the name is free.
struct NameOwner {
    QString name;
    QString owner;
};

/// One bus, as the platform's other parts use it: calls that a task awaits, signals to a callback, and
/// watches of bus names. Nothing connects before the first use: a program that never uses the bus never
/// opens it.
///
/// Replies, signals and watches arrive on the main thread, which runs Qt's event loop; a callback runs from
/// that loop, never from within a call of this class, and never after its subscription ended.
class Bus {
public:
    /// What a call waits for its reply unless it says otherwise, and what the name watches wait for the bus.
    /// The bus itself and a running service answer within milliseconds; D-Bus's own default of 25 s would
    /// let a service that hangs (stopped, or stuck in a loop) hold a waiting thread long enough for the user
    /// to notice. A caller that knows its peer to be slower chooses its own, and one that may start a
    /// service reads again once the service takes its name rather than waiting for it.
    static constexpr Duration defaultTimeout = 2s;

    /// The user's session bus. Its absence is logged once per process.
    [[nodiscard]] static Bus session();
    /// The system bus. Its absence is not logged: its users say what they miss.
    [[nodiscard]] static Bus system();
    /// Any other connection; one that is not connected stands for no bus.
    explicit Bus(QDBusConnection connection);

    /// The connection, opened now if it was not before; nothing when there is no bus.
    [[nodiscard]] std::optional<QDBusConnection> connection() const;

    /// Sends the call and gives its reply, which is an error message when the peer answers with an
    /// error, does not answer within `timeout` ("org.freedesktop.DBus.Error.NoReply") or there is no bus.
    /// Never blocks the thread that awaits it. Cancelling the task abandons the call at once with
    /// `CancellationError`: a reply that comes later, or that has come but not yet been taken, is dropped.
    [[nodiscard]] Task<QDBusMessage> call(QDBusMessage message, Duration timeout = defaultTimeout) const;

    /// The same call, waited for on this thread for at most `timeout`. For a worker that may block, and
    /// for the few operations whose contract is to answer before they return.
    [[nodiscard]] QDBusMessage callAndWait(QDBusMessage message, Duration timeout = defaultTimeout) const;

    /// Returns once the bus has handled everything that this program sent it before (a round trip), at
    /// most after `timeout`. False when the bus did not answer.
    bool sync(Duration timeout = defaultTimeout) const;

    /// Calls back for each signal that matches, until the subscription ends; an observer may end it from
    /// its own callback. The bus may still be taking the rule when this returns: `sync` waits for it.
    /// Call it on the main thread, and end the subscription there. Empty when there is no bus.
    Subscription subscribe(const BusMatch& match, std::function<void(const QDBusMessage&)> deliver) const;

    /// Follows the owner of a name: tells its owner once it is known to have one (an owner it has now
    /// included), each new owner, and an empty owner when the name is freed, as by a crash. Equal
    /// owners in a row are told once. Main thread only, as for `subscribe`.
    Subscription watchName(const QString& name, std::function<void(const NameOwner&)> onChange) const;

    /// As `watchName`, for every name that starts with `prefix`, each told on its own. The bus cannot
    /// filter on a prefix, so this hears every change of ownership on the bus.
    Subscription watchNames(const QString& prefix, std::function<void(const NameOwner&)> onChange) const;

private:
    enum class Kind { session, system, other };

    explicit Bus(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::optional<QDBusConnection> other_;
};

/// A method call that starts no service that is not running: the bus would start one that it knows how to.
[[nodiscard]] QDBusMessage busMethodCall(const QString& service, const QString& path,
                                         const QString& interface, const QString& method,
                                         const QVariantList& arguments = {});

[[nodiscard]] inline QString busText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace lyrewave
