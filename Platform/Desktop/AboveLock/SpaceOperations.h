#pragma once

#include <cstddef>
#include <cstdint>

// The window-server space operations, as a program loads them by name from the library in its bundle.
// A window number is an X11 window id. A status is 0 on success, else one of `SpaceStatus`.
// Safe on any thread; all of them return at once.

namespace lyrewave::abovelock {

/// A list of numbers, which stands for an array of number objects.
struct NumberArray {
    const std::int64_t* numbers;
    std::size_t count;
};

namespace SpaceStatus {
inline constexpr std::int32_t success = 0;
inline constexpr std::int32_t failure = 1000;
inline constexpr std::int32_t illegalArgument = 1001;
inline constexpr std::int32_t invalidConnection = 1002;
} // namespace SpaceStatus

/// A window moved into a space whose level is positive and which is shown appears above the lock screen.
/// The mask's low three bits ask that the window leave every other space.
namespace SpaceSymbols {
inline constexpr const char* mainConnectionID = "SLSMainConnectionID";
inline constexpr const char* spaceCreate = "SLSSpaceCreate";
inline constexpr const char* setAbsoluteLevel = "SLSSpaceSetAbsoluteLevel";
inline constexpr const char* showSpaces = "SLSShowSpaces";
inline constexpr const char* addWindows = "SLSSpaceAddWindowsAndRemoveFromSpaces";
} // namespace SpaceSymbols

extern "C" {
/// The connection to the display, made on the first call; 0 where windows cannot be shown above the lock
/// screen (no X11 display, a Wayland session, a shell that draws the lock screen itself).
using MainConnectionID = std::int32_t (*)();
/// The new space's number in the low 32 bits; 0 on failure.
using SpaceCreate = std::uint64_t (*)(std::int32_t connection, std::int32_t options, const void* reserved);
using SpaceSetAbsoluteLevel = std::int32_t (*)(std::int32_t connection, std::uint64_t space,
                                               std::int32_t level);
using ShowSpaces = std::int32_t (*)(std::int32_t connection, const NumberArray* spaces);
using SpaceAddWindowsAndRemoveFromSpaces = std::int32_t (*)(std::int32_t connection, std::uint64_t space,
                                                            const NumberArray* windows, std::int32_t mask);
}

} // namespace lyrewave::abovelock
