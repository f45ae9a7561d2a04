/*
 * Registers the callback on construction; `name_` is declared before `registration_`, so it is set
 * when `observe` reads it.
 */
#include "LyrewaveKit/Family/Notifications/DarwinNotificationObserver.h"

#include "Platform/Desktop/Bus/DarwinNotifications.h"

namespace lyrewave {

DarwinNotificationObserver::DarwinNotificationObserver(std::string name, Callback callback)
    : name_(std::move(name)), registration_(DarwinNotifications::observe(name_, std::move(callback))) {}

} // namespace lyrewave
