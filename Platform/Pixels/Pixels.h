#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Pictures of four bytes a pixel, as an X server hands them out and as 32-bit images hold them, and what
// the glass does to them. Each of the four bytes is worked on alone, so their order does not matter.
// Nothing here needs a window system or a toolkit.

namespace lyrewave::pixels {

/// Rows of `width` pixels of four bytes, without padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

/// Blurs `height` rows of `width` pixels, `bytesPerLine` apart, in place: three box blurs of `radius`
/// along the rows and then the columns, with the edge pixels repeated beyond the edge, which comes close
/// to a Gaussian blur.
void boxBlur(std::uint8_t* pixels, int width, int height, std::size_t bytesPerLine, int radius);

/// The radius whose three box blurs come close to a Gaussian one of deviation `sigma`.
[[nodiscard]] int boxRadiusFor(double sigma);

/// The picture blurred as frosted glass blurs what lies behind it: softly, over about a dozen pixels.
/// A picture whose bytes belie its size comes back as it was.
[[nodiscard]] Picture frosted(const Picture& picture);

/// The alpha from which a window covers what lies behind it as glass does: two thirds.
inline constexpr std::uint8_t glassCover = 170;

/// What shows through a translucent window drawn over `sharp`: for each pixel of `cover`, the window's
/// alpha, the blurred picture in proportion to how much the window covers, fully from `glassCover` on,
/// so that glass shows it blurred, a soft shadow's edge barely, and the picture beside the window stays
/// sharp. `sharp`, `blurred` and `cover` are of one size; otherwise `into` is left alone.
void frostBehind(std::span<std::uint8_t> into, const Picture& sharp, const Picture& blurred,
                 std::span<const std::uint8_t> cover);

} // namespace lyrewave::pixels
