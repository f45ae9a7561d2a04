#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    using namespace lyrewave;

    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    const test::Sandbox sandbox;
    const test::PrivateBus sessionBus;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.address().c_str(), 1);

    // Only this process is off-screen: the programs that a test starts choose for themselves.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QApplication application(argc, argv);
    ::unsetenv("QT_QPA_PLATFORM");

    const Subscription mainExecutor = attachMainExecutorToQt();
    const Subscription events = test::alsoWhileWaiting([] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    return RUN_ALL_TESTS();
}
