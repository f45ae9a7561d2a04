// A stand-in for a service that knows the lock state: logind on the system bus, or one of the
// screen-saver services on the session bus. Usage: lyrewave-lock-service-peer <service> [locked]
// with <service> one of login, freedesktop, cinnamon, mate, xfce. It prints "ready" once it owns its name,
// then obeys lines on its standard input: "lock", "unlock", "sleep", "wake"; it ends with its input.

#include "Platform/Desktop/MainLoop/LineInput.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include <unistd.h>

namespace {

// GetSession hands out this path, Get is answered on it and PropertiesChanged is sent from it, so
// the three must agree.
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");

/// Answers method calls by member name.
class Object : public QDBusVirtualObject {
public:
    using Handler = std::function<QVariantList(const QDBusMessage&)>;
    explicit Object(std::map<QString, Handler> handlers) : handlers_(std::move(handlers)) {}

    QString introspect(const QString&) const override { return {}; }
    // Only the member name is looked at, not the interface or the arguments. Returning false
    // leaves the message unhandled, and Qt then answers the caller with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const auto found = handlers_.find(message.member());
        if (found == handlers_.end())
            return false;
        connection.send(message.createReply(found->second(message)));
        return true;
    }

private:
    std::map<QString, Handler> handlers_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    const std::string kind = argv[1];
    // Anything but exactly "locked" starts unlocked, a missing argument included.
    bool isLocked = argc > 2 && std::string(argv[2]) == "locked";
    const bool isLogin = kind == "login";
    QDBusConnection bus = isLogin ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();

    // For "mate" this gives the name org.mate.ScreenSaver and the path /org/mate/ScreenSaver. The
    // name also serves as the interface of ActiveChanged below.
    const QString service = isLogin ? QStringLiteral("org.freedesktop.login1")
                                    : QStringLiteral("org.%1.ScreenSaver").arg(QString::fromStdString(kind));
    const QString path = isLogin ? QStringLiteral("/org/freedesktop/login1")
                                 : QStringLiteral("/org/%1/ScreenSaver").arg(QString::fromStdString(kind));

    Object manager({{QStringLiteral("GetSession"), [](const QDBusMessage&) {
                         return QVariantList{QVariant::fromValue(QDBusObjectPath(sessionPath))};
                     }}});
    // The capture by reference makes the reply follow every later order. The value is wrapped in a
    // variant because the standard Get of D-Bus properties returns one, while GetActive returns a
    // plain boolean.
    Object session({{QStringLiteral("Get"), [&](const QDBusMessage&) {
                         return QVariantList{QVariant::fromValue(QDBusVariant(isLocked))};
                     }}});
    Object screenSaver(
        {{QStringLiteral("GetActive"), [&](const QDBusMessage&) { return QVariantList{isLocked}; }}});
    if (isLogin) {
        bus.registerVirtualObject(path, &manager);
        bus.registerVirtualObject(sessionPath, &session);
    } else {
        bus.registerVirtualObject(path, &screenSaver);
    }
    // The name is taken last, when the objects can already answer, because a client may ask as
    // soon as it sees the name appear.
    if (!bus.registerService(service))
        return 1;
    std::printf("ready\n");
    // Output to a pipe is held in a buffer, so without the flush the waiting test would not see
    // the line.
    std::fflush(stdout);

    auto setLocked = [&](bool value) {
        // The state changes before the signal goes out, so a client that answers the signal with a
        // question reads the new value.
        isLocked = value;
        if (isLogin) {
            QDBusMessage signal =
                QDBusMessage::createSignal(sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                           QStringLiteral("PropertiesChanged"));
            // The arguments are the interface, the changed properties with their values, and the
            // names of those sent without a value, here none.
            signal << QStringLiteral("org.freedesktop.login1.Session")
                   << QVariantMap{{QStringLiteral("LockedHint"), value}} << QStringList{};
            bus.send(signal);
        } else {
            QDBusMessage signal = QDBusMessage::createSignal(path, service, QStringLiteral("ActiveChanged"));
            signal << value;
            bus.send(signal);
        }
    };
    auto sleep = [&](bool value) {
        // Falling asleep and waking are one signal, told apart by its argument: "sleep" sends true
        // and "wake" sends false.
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << value;
        bus.send(signal);
    };

    const lyrewave::LineInput input(
        [&](const std::string& line) {
            if (line == "lock" || line == "unlock")
                setLocked(line == "lock");
            else if (line == "sleep" || line == "wake")
                sleep(line == "sleep");
            // This call blocks until the bus itself replies. The bus takes the messages of one
            // connection in order, so by then it has also taken the signal sent just before, and
            // "done" can be trusted to mean sent.
            bus.call(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
            // LockService::say() waits for exactly this text. A line that matches no order is
            // echoed as well.
            std::printf("done %s\n", line.c_str());
            std::fflush(stdout);
        },
        [&application] { application.quit(); });
    return application.exec();
}
