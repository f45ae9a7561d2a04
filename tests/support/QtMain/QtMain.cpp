#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    using namespace lyrewave;

    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    const test::Sandbox sandbox;
    const test::PrivateBus sessionBus;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.address().c_str(), 1);
    // The bus library reads both addresses at its first connection, so the system bus is made here too.
    const test::PrivateBus systemBus;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", systemBus.address().c_str(), 1);

    // Only this process is off-screen: the programs that a test starts choose for themselves.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QApplication application(argc, argv);
    ::unsetenv("QT_QPA_PLATFORM");

    // Qt holds back what arrives on a new bus connection until its event loop has run once, and a message
    // that arrives just as it lets them go can stay held back until the next one comes. Connect now, so
    // that no test posts into that window.
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    QCoreApplication::processEvents();

    const Subscription mainExecutor = attachMainExecutorToQt();
    const Subscription events = test::alsoWhileWaiting([] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    return RUN_ALL_TESTS();
}
