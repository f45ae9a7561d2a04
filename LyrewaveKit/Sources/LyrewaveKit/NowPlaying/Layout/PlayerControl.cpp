/*
 * Maps a player control to the command it sends and tells whether it is a toggle and whether that
 * toggle is on. The functions keep no state and look only at the alternative that the variant
 * holds. The visitor in action names each alternative without a catch-all, so a new control does
 * not compile until it has a command here, whereas isToggle and isActive would take it for a
 * transport control without any complaint.
 */
#include "LyrewaveKit/NowPlaying/Layout/PlayerControl.h"

#include "Platform/Base/Overloaded.h"

namespace lyrewave {

using namespace PlayerControls;

LyrewaveAction action(const PlayerControl& control) {
    return std::visit(Overloaded{
                          [](const Previous&) { return LyrewaveAction::previousTrack; },
                          [](const PlayPause&) { return LyrewaveAction::playPause; },
                          [](const Next&) { return LyrewaveAction::nextTrack; },
                          [](const Love&) { return LyrewaveAction::toggleLove; },
                          [](const Shuffle&) { return LyrewaveAction::toggleShuffle; },
                          [](const PlayerControls::RepeatMode&) { return LyrewaveAction::toggleRepeat; },
                      },
                      control);
}

bool isToggle(const PlayerControl& control) {
    return std::holds_alternative<Love>(control) || std::holds_alternative<Shuffle>(control) ||
           std::holds_alternative<PlayerControls::RepeatMode>(control);
}

bool isActive(const PlayerControl& control) {
    // The generic lambda answers only for the transport controls, as overload resolution prefers
    // an exact non-template match.
    return std::visit(
        Overloaded{
            [](const Love& love) { return love.isLoved; },
            [](const Shuffle& shuffle) { return shuffle.isOn; },
            [](const PlayerControls::RepeatMode& repeat) { return repeat.mode != XPCRepeatMode::off; },
            [](const auto&) { return false; },
        },
        control);
}

} // namespace lyrewave
