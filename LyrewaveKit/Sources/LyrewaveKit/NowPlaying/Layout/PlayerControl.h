#pragma once

#include "LyrewaveKit/Player/Model/LyrewaveAction.h"
#include "LyrewaveKit/Player/Model/XPCRepeatMode.h"

#include <variant>

namespace lyrewave {

/// One control of the now-playing card with the value it shows.
namespace PlayerControls {

struct Previous {
    bool operator==(const Previous&) const = default;
};
struct PlayPause {
    bool isPlaying = false;
    /// A live stream cannot pause: it stops.
    bool stopsInsteadOfPauses = false;
    bool operator==(const PlayPause&) const = default;
};
struct Next {
    bool operator==(const Next&) const = default;
};
struct Love {
    bool isLoved = false;
    bool operator==(const Love&) const = default;
};
struct Shuffle {
    bool isOn = false;
    bool operator==(const Shuffle&) const = default;
};
struct RepeatMode {
    XPCRepeatMode mode = XPCRepeatMode::off;
    bool operator==(const RepeatMode&) const = default;
};

} // namespace PlayerControls

using PlayerControl = std::variant<PlayerControls::Previous, PlayerControls::PlayPause, PlayerControls::Next,
                                   PlayerControls::Love, PlayerControls::Shuffle, PlayerControls::RepeatMode>;

/// The command that the control stands for.
[[nodiscard]] LyrewaveAction action(const PlayerControl& control);
/// Love, shuffle and repeat, which are on or off.
[[nodiscard]] bool isToggle(const PlayerControl& control);
/// Whether a toggle is on; false for the transport controls.
[[nodiscard]] bool isActive(const PlayerControl& control);

} // namespace lyrewave
