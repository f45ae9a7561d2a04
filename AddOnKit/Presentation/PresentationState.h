#pragma once

#include "AddOnKit/Presentation/PresentationEvent.h"

namespace lyrewave {

/// Whether card windows must exist above the lock screen, and whether the card inside them shows.
struct PresentationState {
    bool isLocked = false;
    /// The system's lock-screen interface is on screen.
    bool isLockUIShown = false;
    /// The lock-screen delay has run out while locked with the lock interface shown.
    bool delayElapsed = false;
    /// The main app's configuration allows the card.
    bool allowsPlayer = false;
    /// The player model has something to show.
    bool hasMusic = false;

    bool operator==(const PresentationState&) const = default;

    /// Card windows must exist. Music does not count: windows stay while the card hides.
    [[nodiscard]] constexpr bool wantsWindows() const {
        return isLocked && isLockUIShown && delayElapsed && allowsPlayer;
    }
    [[nodiscard]] constexpr bool showsCard() const { return wantsWindows() && hasMusic; }
    /// The delay timer must run.
    [[nodiscard]] constexpr bool needsDelay() const { return isLocked && isLockUIShown && !delayElapsed; }

    /// The next state. The permission and music flags survive every lock transition, hiding the lock
    /// interface restarts the delay, and the delay counts only while locked with the interface shown.
    [[nodiscard]] PresentationState reduce(const PresentationEvent& event) const;
};

} // namespace lyrewave
