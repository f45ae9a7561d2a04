/*
 * Blurs four-byte pixels in place with repeated box blurs, and builds the frosted look on top of
 * that. `frosted` shrinks the picture by averaging squares, blurs the small copy with `boxBlur`
 * and enlarges it again by bilinear interpolation. `boxBlur` handles rows and columns through the
 * same line routine, which differs between them just in the distance from one pixel to the next.
 * All of it works on plain memory with no state kept between calls.
 */
#include "Platform/Pixels/Pixels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lyrewave::pixels {
namespace {

/// The glass blurs a quarter of the pixels, as well to the eye and sixteen times cheaper...
constexpr int reduction = 4;
/// ...by this radius there, some twelve pixels of the picture.
constexpr int frostRadius = 3;

/// One box of `radius` along `count` pixels, `stride` bytes apart.
void boxLine(std::uint8_t* line, int count, std::size_t stride, int radius,
             std::vector<std::uint8_t>& scratch) {
    // The line is overwritten as the blur proceeds, so the sums read from this copy of the
    // original values. Reading the line itself would blur pixels that are blurred already.
    scratch.resize(std::size_t(count) * 4);
    for (int i = 0; i < count; ++i)
        std::copy_n(line + std::size_t(i) * stride, 4, scratch.begin() + std::ptrdiff_t(i) * 4);
    // An index beyond either end gives the edge pixel, so the window always holds the same number
    // of values and the edges don't darken.
    const auto at = [&](int i) { return scratch.data() + std::size_t(std::clamp(i, 0, count - 1)) * 4; };
    std::array<int, 4> sum{};
    const auto add = [&](const std::uint8_t* pixel, int sign) {
        for (std::size_t channel = 0; channel < 4; ++channel)
            sum[channel] += sign * pixel[channel];
    };
    // The window around pixel 0: the first pixel counts `radius` + 1 times, for itself and for the
    // places before it.
    for (int i = -radius; i <= radius; ++i)
        add(at(i), 1);
    const int window = 2 * radius + 1;
    // The sum slides instead of being added up anew, so the cost per pixel doesn't depend on the
    // radius. With radius 1 the values 0, 30, 90 give sums of 30, 120 and 210, and so 10, 40 and
    // 70.
    for (int i = 0; i < count; ++i) {
        // Adding half the window before the division rounds to the nearest value; plain truncation
        // would darken the picture a little with each pass.
        for (std::size_t channel = 0; channel < 4; ++channel)
            line[std::size_t(i) * stride + channel] = std::uint8_t((sum[channel] + window / 2) / window);
        // Moves the window to i + 1: the pixel that enters on the right is added and the one that
        // leaves on the left is taken off.
        add(at(i + radius + 1), 1);
        add(at(i - radius), -1);
    }
}

// `frosted` relies on this before it indexes: both sides are positive and the buffer holds exactly
// four bytes a pixel.
[[nodiscard]] bool isWhole(const Picture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() == std::size_t(picture.width) * std::size_t(picture.height) * 4;
}

/// Each pixel the mean of the pixels of its square of `reduction` on a side.
[[nodiscard]] Picture reduced(const Picture& picture) {
    // Rounded up, so that left-over pixels get a square of their own: a width of 10 gives 3
    // columns, the last of them covering pixels 8 and 9.
    Picture small{.width = (picture.width + reduction - 1) / reduction,
                  .height = (picture.height + reduction - 1) / reduction,
                  .pixels = {}};
    std::vector<int> sums(std::size_t(small.width) * std::size_t(small.height) * 4, 0);
    // Squares at the right and bottom edges may hold fewer than 16 pixels, so each is divided by
    // its own count. Since the size is rounded up from a positive one, no count stays zero.
    std::vector<int> counts(std::size_t(small.width) * std::size_t(small.height), 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t target =
                std::size_t(y / reduction) * std::size_t(small.width) + std::size_t(x / reduction);
            const std::size_t source = (std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4;
            for (std::size_t channel = 0; channel < 4; ++channel)
                sums[target * 4 + channel] += picture.pixels[source + channel];
            ++counts[target];
        }
    small.pixels.resize(sums.size());
    for (std::size_t index = 0; index < sums.size(); ++index)
        small.pixels[index] = std::uint8_t((sums[index] + counts[index / 4] / 2) / counts[index / 4]);
    return small;
}

} // namespace

void boxBlur(std::uint8_t* pixels, int width, int height, std::size_t bytesPerLine, int radius) {
    if (width <= 0 || height <= 0 || radius <= 0)
        return;
    // Shared by all the lines, so that its memory is reused rather than allocated for each.
    std::vector<std::uint8_t> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxLine(pixels + std::size_t(y) * bytesPerLine, width, 4, radius, scratch);
        // Neighbours in a column lie `bytesPerLine` apart, so padding at the end of a row is
        // neither read nor written.
        for (int x = 0; x < width; ++x)
            boxLine(pixels + std::size_t(x) * 4, height, bytesPerLine, radius, scratch);
    }
}

int boxRadiusFor(double sigma) {
    return std::max(1, int(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2)));
}

Picture frosted(const Picture& picture) {
    if (!isWhole(picture))
        return picture;
    Picture small = reduced(picture);
    boxBlur(small.pixels.data(), small.width, small.height, std::size_t(small.width) * 4, frostRadius);
    // Back to full size, each pixel between the four nearest of the reduced picture.
    Picture result{.width = picture.width, .height = picture.height, .pixels = {}};
    result.pixels.resize(picture.pixels.size());
    // Reads the reduced picture without a bounds check; the clamps below keep both coordinates
    // inside it.
    const auto at = [&](int x, int y, std::size_t channel) {
        return float(
            small.pixels[(std::size_t(y) * std::size_t(small.width) + std::size_t(x)) * 4 + channel]);
    };
    for (int y = 0; y < picture.height; ++y) {
        // Maps the centre of a full-size pixel to the reduced grid; without the two halves the
        // result would be shifted. Row 5 gives 5.5 / 4 - 0.5 = 0.875, so it takes one eighth of
        // reduced row 0 and seven eighths of row 1. Row 0 would give -0.375 and is clamped to 0.
        const float fy = std::clamp((float(y) + 0.5f) / reduction - 0.5f, 0.0f, float(small.height - 1));
        const int y0 = int(fy);
        // On the last row both neighbours are the same one, which keeps the read inside the
        // picture.
        const int y1 = std::min(y0 + 1, small.height - 1);
        const float wy = fy - float(y0);
        for (int x = 0; x < picture.width; ++x) {
            const float fx = std::clamp((float(x) + 0.5f) / reduction - 0.5f, 0.0f, float(small.width - 1));
            const int x0 = int(fx);
            const int x1 = std::min(x0 + 1, small.width - 1);
            const float wx = fx - float(x0);
            for (std::size_t channel = 0; channel < 4; ++channel) {
                const float top = at(x0, y0, channel) * (1 - wx) + at(x1, y0, channel) * wx;
                const float bottom = at(x0, y1, channel) * (1 - wx) + at(x1, y1, channel) * wx;
                result.pixels[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4 + channel] =
                    std::uint8_t(std::lround(std::clamp(top * (1 - wy) + bottom * wy, 0.0f, 255.0f)));
            }
        }
    }
    return result;
}

} // namespace lyrewave::pixels
