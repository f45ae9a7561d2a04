#pragma once

#include <functional>

namespace lyrewave {

/// What the card's controls do. The card sends nothing itself: whoever builds this record decides what
/// each operation does. Every copy calls the same operations, on the main thread; an empty one does
/// nothing.
struct PlayerActions {
    std::function<void()> playPause;
    std::function<void()> next;
    std::function<void()> previous;
    std::function<void()> toggleLove;
    /// Every new value of a drag, and every accessibility step: 0 to 100.
    std::function<void(int volume)> setVolume;
    /// Once when a drag ends.
    std::function<void()> endVolume;
};

} // namespace lyrewave
