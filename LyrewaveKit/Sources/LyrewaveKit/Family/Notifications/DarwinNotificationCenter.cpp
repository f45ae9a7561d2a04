/*
 * Passes posts straight to the platform's `DarwinNotifications` and hands out observers that
 * register themselves as they are built; the centre itself holds no state.
 */
#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"

#include "Platform/Desktop/Bus/DarwinNotifications.h"

namespace lyrewave {

DarwinNotificationCenter& DarwinNotificationCenter::shared() {
    static DarwinNotificationCenter center;
    return center;
}

void DarwinNotificationCenter::post(std::string_view name) const {
    DarwinNotifications::post(name);
}

DarwinNotificationObserver
DarwinNotificationCenter::addObserver(std::string name, DarwinNotificationObserver::Callback callback) const {
    return {std::move(name), std::move(callback)};
}

} // namespace lyrewave
