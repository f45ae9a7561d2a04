#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lyrewave::abovelock {

/// A picture as the server hands it out: rows of `width` pixels of four bytes, without padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

/// The picture blurred as frosted glass blurs what lies behind it: softly, over about a dozen pixels.
/// Each of the four bytes of a pixel is blurred alone, so the byte order does not matter.
[[nodiscard]] Picture frosted(const Picture& picture);

/// The alpha from which a window covers what lies behind it as glass does: two thirds.
inline constexpr std::uint8_t glassCover = 170;

/// What shows through a translucent window drawn over `sharp`: for each pixel of `cover`, the window's
/// alpha, the blurred picture in proportion to how much the window covers, fully from `glassCover` on,
/// so that glass shows it blurred, a soft shadow's edge barely, and the picture beside the window stays
/// sharp. `sharp`, `blurred` and `cover` are of one size.
void frostBehind(std::span<std::uint8_t> into, const Picture& sharp, const Picture& blurred,
                 std::span<const std::uint8_t> cover);

} // namespace lyrewave::abovelock
