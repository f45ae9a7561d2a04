#pragma once

#include <cstddef>
#include <cstdint>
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

/// The alpha from which a window covers what lies behind it as glass does: two thirds. Below it, what lies
/// behind shows blurred in proportion to the alpha, so that a soft shadow's edge barely blurs it and the
/// picture beside the window stays sharp.
inline constexpr std::uint8_t glassCover = 170;

} // namespace lyrewave::pixels
