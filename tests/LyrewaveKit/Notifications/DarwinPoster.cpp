// Posts each of its arguments as a Darwin notification, and exits at once.

#include "LyrewaveKit/Notifications/DarwinNotificationCenter.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    for (int index = 1; index < argc; ++index)
        lyrewave::DarwinNotificationCenter::shared().post(argv[index]);
    return 0;
}
