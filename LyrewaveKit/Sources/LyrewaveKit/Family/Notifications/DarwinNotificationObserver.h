#pragma once

#include "Platform/Base/Subscription.h"

#include <functional>
#include <string>

namespace lyrewave {

/// One match rule for the session bus's `Darwin(s name)` signal of one name.
/// One registration for one Darwin notification name: the callback runs on the main thread, once for each
/// time that any program of the session posts the name, for as long as the object lives.
///
/// Make and destroy it on the main thread. A notification is a hint to read shared state again, never the
/// state itself: one posted before the observer existed is not replayed.
class DarwinNotificationObserver {
public:
    using Callback = std::function<void()>;

    DarwinNotificationObserver(std::string name, Callback callback);
    DarwinNotificationObserver(DarwinNotificationObserver&&) noexcept = default;
    DarwinNotificationObserver& operator=(DarwinNotificationObserver&&) noexcept = default;
    /// Ends the registration: the callback never runs afterwards.
    ~DarwinNotificationObserver() = default;

    [[nodiscard]] const std::string& name() const { return name_; }

    /// True while the registration exists: false without a session bus, and after a move.
    [[nodiscard]] bool isObserving() const { return static_cast<bool>(registration_); }

private:
    std::string name_;
    // Ends before the name, as its callback may look at it.
    Subscription registration_;
};

} // namespace lyrewave
