#pragma once

#include <optional>
#include <string_view>

namespace lyrewave {

enum class TextDirection { leftToRight, rightToLeft };

/// The rules of a line that scrolls when it is too wide for its field: plain functions of numbers.
/// Lengths are points, times seconds.
namespace Marquee {

/// The fade at each end of a scrolling field.
inline constexpr double edgeFade = 12;
/// Between the end of one copy of the text and the start of the next.
inline constexpr double gap = 40;
/// Points per second.
inline constexpr double speed = 32;
/// The rest at the start of every cycle.
inline constexpr double pause = 2.5;
/// A text must be wider than its field by more than this to scroll.
inline constexpr double tolerance = 0.5;
/// The least time between two frames of a scrolling line: at most 60 a second.
inline constexpr double frameInterval = 1.0 / 60;

[[nodiscard]] bool shouldScroll(bool reduceMotion, double textWidth, double fieldWidth);

/// How far the text has moved after `elapsed` seconds of its cycle: 0 during the pause, then growing
/// to `textWidth + gap`, where the second copy stands where the first began.
[[nodiscard]] double offset(double elapsed, double textWidth);

/// When the frame after the one due at `due` is due, at `now`: one frame interval later, so that frames
/// keep their pace however late a timer fires, or at once when the line has fallen further behind than
/// that, without catching up on the frames it missed.
[[nodiscard]] double nextFrame(double due, double now);

/// The direction of the first alphabetic character; nothing for a text without one.
[[nodiscard]] std::optional<TextDirection> layoutDirection(std::u16string_view text);

} // namespace Marquee
} // namespace lyrewave
