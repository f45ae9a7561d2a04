/*
 * Hands out Qt's shared session bus if it is connected; the atomic exchange lets just the first
 * caller that finds none log it, on whichever thread, and later failures stay silent.
 */
#include "Platform/Desktop/Bus/SessionBus.h"

#include "Platform/Log/Logger.h"

#include <atomic>

namespace lyrewave::SessionBus {

std::optional<QDBusConnection> connection() {
    static std::atomic<bool> wasAbsenceLogged = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        return bus;
    if (!wasAbsenceLogged.exchange(true))
        platformLogger("Bus").error("no session bus (%{public}s); notifications and running programs are off",
                                    bus.lastError().message().toStdString());
    return std::nullopt;
}

} // namespace lyrewave::SessionBus
