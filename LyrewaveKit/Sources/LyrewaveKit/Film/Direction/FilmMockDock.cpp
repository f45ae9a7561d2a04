/*
 * Computes the geometry of the drawn Dock for a given scale and frame, plus a fixed table of
 * falloff weights. Item centres are first laid out at scale 1, which fixes the glass size; every
 * other element is then placed relative to the glass.
 */
#include "LyrewaveKit/Film/Direction/FilmMockDock.h"

#include <cmath>

namespace lyrewave::FilmMockDock {

const std::array<double, 16>& falloffWeights() {
    static const std::array<double, 16> weights = [] {
        std::array<double, 16> values{0.33, 0.19};
        for (std::size_t index = 0; index < 14; ++index) {
            const double k = 1 + 0.5 * static_cast<double>(index);
            // Here k - 1 is half the index, so the weights run from 0.07 down to 0.07 e^-3.25.
            values[index + 2] = 0.07 * std::exp(-(k - 1) / 2);
        }
        return values;
    }();
    return weights;
}

Layout::Layout(double scale, const FilmRect& frame) : scale(scale) {
    const double s = scale;

    std::array<double, items.size()> centers{};
    centers[0] = leadingCenterInset;
    for (std::size_t index = 1; index < items.size(); ++index) {
        double step = iconPitch;
        // A gap depends on both neighbours. The centres come to 40, 105, 170, 218.5, 264.5 and
        // 329.5, making the glass 370 wide at scale 1.
        if (items[index - 1] == Item::separator)
            step = separatorTrailingGap;
        else if (items[index] == Item::separator)
            step = separatorLeadingGap;
        centers[index] = centers[index - 1] + step;
    }

    const double width = s * (centers.back() + trailingCenterInset);
    const double height = s * glassHeight;
    // Only the origin is rounded; the size keeps its fraction, so at scale 1.8 the height stays
    // 145.8.
    glass = {std::round(frame.x + frame.width * 0.5 - width * 0.5),
             std::round(frame.y + frame.height * 0.5 - height * 0.5), width, height};

    for (std::size_t index = 0; index < items.size(); ++index) {
        const Item item = items[index];
        const double x = glass.x + s * centers[index];
        if (item == Item::separator) {
            separator = {x - s * separatorWidth * 0.5, s * separatorInset + glass.y, s * separatorWidth,
                         s * glassHeight - s * (separatorInset * 2)};
            continue;
        }
        icons[item] = {x - s * iconSize * 0.5, s * glassHeight * 0.5 + glass.y - s * iconSize * 0.5,
                       s * iconSize, s * iconSize};
        // Dots are appended in item order, which gives the vector its left-to-right order.
        if (hasRunningDot(item))
            dots.push_back({x - s * dotSize * 0.5,
                            s * glassHeight + glass.y - s * dotInset - s * dotSize * 0.5, s * dotSize,
                            s * dotSize});
    }

    // The qualified names reach the namespace constants, which the members of the same name hide
    // here.
    cornerRadius = s * FilmMockDock::cornerRadius;
    rimRingWidth = s * FilmMockDock::rimRingWidth;
}

} // namespace lyrewave::FilmMockDock
