/*
 * Defines the player commands together with their wire numbers, their list of cases and their text
 * names. The three must agree: a new command needs an enumerator, an entry in the list and a
 * branch in the name switch.
 */
#pragma once

#include "Platform/Base/Enum.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace lyrewave {

/// A player command. It travels as one byte holding its raw value; the values come in tens by area.
enum class LyrewaveAction : std::uint8_t {
    // Both ends of a message must agree on these numbers, so changing one changes what a peer
    // understands. The gaps leave room within an area: 3 to 9 are free here, 13 to 19 after the
    // volume commands.
    playPause = 0,
    nextTrack = 1,
    previousTrack = 2,
    increaseVolume = 10,
    decreaseVolume = 11,
    toggleMute = 12,
    toggleLove = 20,
    toggleDislike = 21,
    increaseRating = 22,
    decreaseRating = 23,
    removeRating = 24,
    toggleShuffle = 30,
    toggleRepeat = 31,
    activatePlayer = 40,
    switchPlayer = 41,
};

// The argument only selects the overload by its type; its value is unused. The array's length
// follows from the entries, so a forgotten command compiles without complaint.
constexpr auto casesOf(LyrewaveAction) {
    using enum LyrewaveAction;
    return std::array{playPause,    nextTrack,     previousTrack, increaseVolume, decreaseVolume,
                      toggleMute,   toggleLove,    toggleDislike, increaseRating, decreaseRating,
                      removeRating, toggleShuffle, toggleRepeat,  activatePlayer, switchPlayer};
}

/// The command's text form, its case name, as logs and peers write it.
[[nodiscard]] constexpr std::string_view caseName(LyrewaveAction action) {
    using enum LyrewaveAction;
    switch (action) {
    case playPause:
        return "playPause";
    case nextTrack:
        return "nextTrack";
    case previousTrack:
        return "previousTrack";
    case increaseVolume:
        return "increaseVolume";
    case decreaseVolume:
        return "decreaseVolume";
    case toggleMute:
        return "toggleMute";
    case toggleLove:
        return "toggleLove";
    case toggleDislike:
        return "toggleDislike";
    case increaseRating:
        return "increaseRating";
    case decreaseRating:
        return "decreaseRating";
    case removeRating:
        return "removeRating";
    case toggleShuffle:
        return "toggleShuffle";
    case toggleRepeat:
        return "toggleRepeat";
    case activatePlayer:
        return "activatePlayer";
    case switchPlayer:
        return "switchPlayer";
    }
    // A byte cast to the enumeration without matching a case, such as 13, ends here with empty
    // text.
    return {};
}

} // namespace lyrewave
