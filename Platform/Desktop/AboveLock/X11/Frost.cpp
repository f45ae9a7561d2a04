#include "Frost.h"

#include <algorithm>
#include <cmath>

namespace lyrewave::abovelock {
namespace {

/// The picture is blurred at a quarter of its size, as well to the eye and sixteen times cheaper.
constexpr int reduction = 4;
/// Three box blurs of this radius come close to a Gaussian one.
constexpr int boxRadius = 3;

/// Rows of `width` pixels of four channels, as numbers.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    [[nodiscard]] float& at(int x, int y, int channel) {
        return values[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + std::size_t(channel)];
    }
};

[[nodiscard]] Plane reduced(const Picture& picture) {
    Plane plane{.width = (picture.width + reduction - 1) / reduction,
                .height = (picture.height + reduction - 1) / reduction,
                .values = {}};
    plane.values.assign(std::size_t(plane.width) * std::size_t(plane.height) * 4, 0);
    std::vector<float> counts(std::size_t(plane.width) * std::size_t(plane.height), 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t source = (std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4;
            for (int channel = 0; channel < 4; ++channel)
                plane.at(x / reduction, y / reduction, channel) +=
                    picture.pixels[source + std::size_t(channel)];
            counts[std::size_t(y / reduction) * std::size_t(plane.width) + std::size_t(x / reduction)] += 1;
        }
    for (std::size_t index = 0; index < counts.size(); ++index)
        for (std::size_t channel = 0; channel < 4; ++channel)
            plane.values[index * 4 + channel] /= counts[index];
    return plane;
}

/// One box blur along rows (`horizontal`) or columns, with the edge pixels repeated beyond the edge.
void boxBlur(Plane& plane, bool horizontal) {
    const int length = horizontal ? plane.width : plane.height;
    const int lines = horizontal ? plane.height : plane.width;
    std::vector<float> line(std::size_t(length) * 4);
    for (int across = 0; across < lines; ++across) {
        const auto value = [&](int along, int channel) -> float& {
            return horizontal ? plane.at(along, across, channel) : plane.at(across, along, channel);
        };
        for (int along = 0; along < length; ++along)
            for (int channel = 0; channel < 4; ++channel)
                line[std::size_t(along) * 4 + std::size_t(channel)] = value(along, channel);
        for (int channel = 0; channel < 4; ++channel) {
            const auto sample = [&](int along) {
                return line[std::size_t(std::clamp(along, 0, length - 1)) * 4 + std::size_t(channel)];
            };
            float sum = 0;
            for (int offset = -boxRadius; offset <= boxRadius; ++offset)
                sum += sample(offset);
            for (int along = 0; along < length; ++along) {
                value(along, channel) = sum / float(2 * boxRadius + 1);
                sum += sample(along + boxRadius + 1) - sample(along - boxRadius);
            }
        }
    }
}

} // namespace

Picture frosted(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
        return picture;
    Plane plane = reduced(picture);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(plane, true);
        boxBlur(plane, false);
    }
    // Back to full size, each pixel between the four nearest of the reduced picture.
    Picture result{.width = picture.width, .height = picture.height, .pixels = {}};
    result.pixels.resize(picture.pixels.size());
    for (int y = 0; y < picture.height; ++y) {
        const float fy = std::clamp((float(y) + 0.5f) / reduction - 0.5f, 0.0f, float(plane.height - 1));
        const int y0 = int(fy);
        const int y1 = std::min(y0 + 1, plane.height - 1);
        const float wy = fy - float(y0);
        for (int x = 0; x < picture.width; ++x) {
            const float fx = std::clamp((float(x) + 0.5f) / reduction - 0.5f, 0.0f, float(plane.width - 1));
            const int x0 = int(fx);
            const int x1 = std::min(x0 + 1, plane.width - 1);
            const float wx = fx - float(x0);
            for (int channel = 0; channel < 4; ++channel) {
                const float top = plane.at(x0, y0, channel) * (1 - wx) + plane.at(x1, y0, channel) * wx;
                const float bottom = plane.at(x0, y1, channel) * (1 - wx) + plane.at(x1, y1, channel) * wx;
                result.pixels[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4 +
                              std::size_t(channel)] =
                    std::uint8_t(std::lround(std::clamp(top * (1 - wy) + bottom * wy, 0.0f, 255.0f)));
            }
        }
    }
    return result;
}

void frostBehind(std::span<std::uint8_t> into, const Picture& sharp, const Picture& blurred,
                 std::span<const std::uint8_t> cover) {
    const std::size_t pixels = std::size_t(sharp.width) * std::size_t(sharp.height);
    if (into.size() != pixels * 4 || sharp.pixels.size() != pixels * 4 ||
        blurred.pixels.size() != pixels * 4 || cover.size() != pixels)
        return;
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        const int weight = std::min(int(cover[pixel]), int(glassCover));
        for (std::size_t channel = 0; channel < 4; ++channel) {
            const std::size_t at = pixel * 4 + channel;
            const int from = sharp.pixels[at];
            into[at] = std::uint8_t(from + (int(blurred.pixels[at]) - from) * weight / int(glassCover));
        }
    }
}

} // namespace lyrewave::abovelock
