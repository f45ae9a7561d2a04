/*
 * Answers D-Bus reads of desktop settings from a map in memory and broadcasts a signal when a test
 * changes an entry. The constructor claims the object path and the service name on a connection
 * with its own name, after which Qt passes the calls for that path to `handleMessage`. Both it and
 * `change` work on `settings_`, so a read after a change gives the value that the signal carried.
 */
#include "tests/support/Portal/FakeSettingsPortal.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <gtest/gtest.h>

namespace lyrewave::test {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString connectionName = QStringLiteral("fake settings portal");

} // namespace

FakeSettingsPortal::FakeSettingsPortal(Settings settings, bool modern)
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)),
      settings_(std::move(settings)),
      modern_(modern) {
    // The object goes up before the name, so a client that sees the name appear already finds an
    // answer at the path.
    EXPECT_TRUE(bus_.registerVirtualObject(path, this));
    EXPECT_TRUE(bus_.registerService(service));
}

FakeSettingsPortal::~FakeSettingsPortal() {
    bus_.unregisterService(service);
    bus_.unregisterObject(path);
    // Frees the connection's name in Qt, so that a later portal connects afresh under it.
    QDBusConnection::disconnectFromBus(connectionName);
}

void FakeSettingsPortal::change(const QString& space, const QString& key, const QVariant& value) {
    // Stored before the signal goes out: a client that reads again on hearing it gets the new
    // value.
    settings_[{space, key}] = value;
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
    signal << space << key << QVariant::fromValue(QDBusVariant(value));
    bus_.send(signal);
}

QString FakeSettingsPortal::introspect(const QString&) const {
    return {};
}

bool FakeSettingsPortal::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const bool readOne = message.member() == QStringLiteral("ReadOne");
    if (message.interface() != interface || (readOne && !modern_) ||
        (!readOne && message.member() != QStringLiteral("Read"))) {
        // An error reply counts as handled too, hence true: on false Qt would answer the call
        // itself.
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                 QStringLiteral("no such method")));
        return true;
    }
    const auto found =
        settings_.find({message.arguments().value(0).toString(), message.arguments().value(1).toString()});
    if (found == settings_.end()) {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                 QStringLiteral("no such setting")));
        return true;
    }
    // A stored 1 goes out as variant(1) for ReadOne and as variant(variant(1)) for Read.
    QVariant value = QVariant::fromValue(QDBusVariant(found->second));
    if (!readOne)
        value = QVariant::fromValue(QDBusVariant(value));
    connection.send(message.createReply(value));
    return true;
}

} // namespace lyrewave::test
