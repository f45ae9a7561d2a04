#pragma once

#include "LyrewaveKit/Family/Notifications/DarwinNotificationObserver.h"

#include <string>
#include <string_view>

namespace lyrewave {

/// Posts and hears the signal `Darwin(s name)` on the session bus (named for the system's process-wide
/// notifications, which it stands for).
/// Posts and observes the family's Darwin notifications (`LyrewaveDarwinNotification`) among the programs of
/// the session.
class DarwinNotificationCenter {
public:
    /// Made on first use, on any thread, and never destroyed.
    [[nodiscard]] static DarwinNotificationCenter& shared();

    /// Tells every observer of the name, in this program too. Reports nothing: a name that nobody observes is
    /// lost. Safe on any thread.
    void post(std::string_view name) const;

    /// The caller owns the observer, and its registration with it. Call it on the main thread.
    [[nodiscard]] DarwinNotificationObserver addObserver(std::string name,
                                                         DarwinNotificationObserver::Callback callback) const;

private:
    DarwinNotificationCenter() = default;
};

} // namespace lyrewave
