#include "Platform/UI/Blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace lyrewave {

namespace {

/// One pass of a box of `radius` along a line of `count` pixels, `stride` apart, edges repeated.
void boxLine(QRgb* line, int count, int stride, int radius, std::vector<QRgb>& scratch) {
    scratch.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        scratch[static_cast<std::size_t>(i)] = line[static_cast<std::ptrdiff_t>(i) * stride];
    const auto at = [&](int i) { return scratch[static_cast<std::size_t>(std::clamp(i, 0, count - 1))]; };
    std::array<int, 4> sum{};
    const auto add = [&](QRgb pixel, int sign) {
        sum[0] += sign * qAlpha(pixel);
        sum[1] += sign * qRed(pixel);
        sum[2] += sign * qGreen(pixel);
        sum[3] += sign * qBlue(pixel);
    };
    for (int i = -radius; i <= radius; ++i)
        add(at(i), 1);
    const int window = 2 * radius + 1;
    for (int i = 0; i < count; ++i) {
        line[static_cast<std::ptrdiff_t>(i) * stride] =
            qRgba((sum[1] + window / 2) / window, (sum[2] + window / 2) / window,
                  (sum[3] + window / 2) / window, (sum[0] + window / 2) / window);
        add(at(i + radius + 1), 1);
        add(at(i - radius), -1);
    }
}

} // namespace

QImage blurred(const QImage& image, double sigma) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!(sigma > 0.5) || result.isNull())
        return result;
    // Three boxes of this size come close to a Gaussian of the given deviation.
    const int radius = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2)));
    const int width = result.width();
    const int height = result.height();
    const int stride = static_cast<int>(result.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<QRgb*>(result.bits());
    std::vector<QRgb> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxLine(pixels + static_cast<std::ptrdiff_t>(y) * stride, width, 1, radius, scratch);
        for (int x = 0; x < width; ++x)
            boxLine(pixels + x, height, stride, radius, scratch);
    }
    return result;
}

} // namespace lyrewave
