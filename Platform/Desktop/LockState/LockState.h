#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace lyrewave {

/// What the platform says about the screen lock, under the names that the add-on observes.
enum class LockNotice { locked, lockUIShown, lockUIHidden, unlocked };

[[nodiscard]] std::string_view nameOf(LockNotice notice);

/// Follows the screen lock of the user's session: the `LockedHint` of the user's graphical session in
/// logind, on the system bus, and the `ActiveChanged` signal and `GetActive` method of the screen-saver
/// services on the session bus (the freedesktop one and its Cinnamon, MATE and Xfce twins). The screen is
/// locked while any of them says so; a service that leaves the bus says nothing any more.
///
/// Each change is told once, however many sources report it: locking as "locked" then "lock UI shown",
/// unlocking as "lock UI hidden" then "unlocked". Created on a locked screen, it tells "lock UI shown" at
/// once (from the event loop), since no later signal would. Waking from sleep is logind's
/// `PrepareForSleep(false)`. Services that start late or restart are followed; nothing polls.
///
/// Lives on the main thread, which runs Qt's event loop. Callbacks come from that loop, never from
/// within a call of this class, and never after it is destroyed.
class LockState {
public:
    struct Observer {
        std::function<void(LockNotice)> onNotice;
        std::function<void()> onWake;
    };

    explicit LockState(Observer observer);
    LockState(const LockState&) = delete;
    LockState& operator=(const LockState&) = delete;
    ~LockState();

    [[nodiscard]] bool isLocked() const;

    /// Asks the services now, without following them. False where none answers.
    [[nodiscard]] static bool isLockedNow();

private:
    struct Implementation;
    std::unique_ptr<Implementation> implementation_;
};

} // namespace lyrewave
