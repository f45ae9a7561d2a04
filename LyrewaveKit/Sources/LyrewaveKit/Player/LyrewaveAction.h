#pragma once

#include "Platform/Base/Enum.h"

#include <array>
#include <cstdint>

namespace lyrewave {

/// A player command. It travels as one byte holding its raw value; the values come in tens by area.
enum class LyrewaveAction : std::uint8_t {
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

constexpr auto casesOf(LyrewaveAction) {
    using enum LyrewaveAction;
    return std::array{playPause,    nextTrack,     previousTrack, increaseVolume, decreaseVolume,
                      toggleMute,   toggleLove,    toggleDislike, increaseRating, decreaseRating,
                      removeRating, toggleShuffle, toggleRepeat,  activatePlayer, switchPlayer};
}

} // namespace lyrewave
