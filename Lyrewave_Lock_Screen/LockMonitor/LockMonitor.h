#pragma once

#include "AddOnKit/Presentation/PresentationEvent.h"
#include "Platform/Base/Subscription.h"
#include "Platform/Desktop/LockState/LockState.h"
#include "Platform/Log/Logger.h"

#include <functional>
#include <memory>
#include <vector>

namespace lyrewave {

/// Turns the system's signals about the lock screen into presentation events, one event per signal: the
/// four lock notices, from the platform's lock state and as distributed notifications, and the wake from
/// sleep. Decides nothing itself. Lives on the main thread; `onEvent` is called from the event loop.
class LockMonitor {
public:
    LockMonitor();
    LockMonitor(const LockMonitor&) = delete;
    LockMonitor& operator=(const LockMonitor&) = delete;
    ~LockMonitor();

    /// A second call while started does nothing.
    void start();
    /// A call while stopped does nothing.
    void stop();

    /// Whether the screen is locked now, as the session's lock services say.
    [[nodiscard]] bool isScreenLockedNow() const;

    /// Without it, signals are logged and dropped.
    std::function<void(const PresentationEvent&)> onEvent;

private:
    void notice(LockNotice notice);
    // The handlers of the four notices and of the wake.
    void screenLocked();
    void screenUnlocked();
    void lockUIShown();
    void lockUIHidden();
    void woke();
    void logSharedLockUIState() const;
    void send(const PresentationEvent& event) const;

    Logger log_;
    /// The wake observation; it also follows the lock services while started.
    std::unique_ptr<LockState> wakeObserver_;
    std::vector<Subscription> distributed_;
    std::shared_ptr<bool> gate_;
    bool isStarted_ = false;
};

} // namespace lyrewave
