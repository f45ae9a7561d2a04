#pragma once

#include <variant>

namespace lyrewave {

/// The cases of `PresentationEvent`.
namespace PresentationEvents {

/// The link's current permission for the player.
struct Link {
    bool allowsPlayer = false;
    bool operator==(const Link&) const = default;
};

/// Whether the player model has something to show.
struct Music {
    bool hasMusic = false;
    bool operator==(const Music&) const = default;
};

/// The machine woke from sleep; says whether the screen is locked at that moment.
struct Woke {
    bool isLocked = false;
    bool operator==(const Woke&) const = default;
};

struct Locked {
    bool operator==(const Locked&) const = default;
};
struct Unlocked {
    bool operator==(const Unlocked&) const = default;
};
/// The lock-screen delay ran out.
struct DelayElapsed {
    bool operator==(const DelayElapsed&) const = default;
};
/// The main app announced that it is quitting.
struct LyrewaveQuit {
    bool operator==(const LyrewaveQuit&) const = default;
};
struct LockUIShown {
    bool operator==(const LockUIShown&) const = default;
};
struct LockUIHidden {
    bool operator==(const LockUIHidden&) const = default;
};

} // namespace PresentationEvents

/// One input of the presentation state machine.
using PresentationEvent =
    std::variant<PresentationEvents::Link, PresentationEvents::Music, PresentationEvents::Woke,
                 PresentationEvents::Locked, PresentationEvents::Unlocked, PresentationEvents::DelayElapsed,
                 PresentationEvents::LyrewaveQuit, PresentationEvents::LockUIShown,
                 PresentationEvents::LockUIHidden>;

} // namespace lyrewave
