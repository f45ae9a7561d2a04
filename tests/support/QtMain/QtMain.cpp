#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    using namespace lyrewave;

    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // A test that runs part of itself in a child of its own shares its buses with it.
    const bool sharesBuses = std::getenv(test::sharedBusesVariable) != nullptr;
    const auto inherited = [](const char* variable) {
        const char* value = std::getenv(variable);
        return std::string(value != nullptr ? value : "");
    };
    const std::string sharedSession = inherited("DBUS_SESSION_BUS_ADDRESS");
    const std::string sharedSystem = inherited("DBUS_SYSTEM_BUS_ADDRESS");
    const test::Sandbox sandbox;
    std::optional<test::PrivateBus> sessionBus;
    std::optional<test::PrivateBus> systemBus;
    if (!sharesBuses)
        sessionBus.emplace();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", sharesBuses ? sharedSession.c_str() : sessionBus->address().c_str(),
             1);
    // The bus library reads both addresses at its first connection, so the system bus is made here too.
    if (!sharesBuses)
        systemBus.emplace();
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", sharesBuses ? sharedSystem.c_str() : systemBus->address().c_str(), 1);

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
