// Posts each of its arguments as a Darwin notification, and exits at once, without closing anything: a
// notification has to be on its way once its post has returned.

#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"

#include <QCoreApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    for (int index = 1; index < argc; ++index)
        lyrewave::DarwinNotificationCenter::shared().post(argv[index]);
    std::_Exit(EXIT_SUCCESS);
}
