/*
 * Holds a window's size as declared and gives two ways to handle one out of range: isWithinLimits
 * tests it, clampedPointSize forces it into range. pointSize only converts, so a zero or negative
 * side passes through.
 */
#pragma once

#include <cstdint>
#include <utility>

namespace lyrewave {

/// A widget window's size in points, as a manifest declares it: not necessarily usable.
struct WidgetSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    static constexpr std::int64_t maximumDimension = 16384;
    // isWithinLimits and clampedPointSize write the lower bound 1 themselves, so changing it means
    // changing all three.
    static constexpr std::pair<std::int64_t, std::int64_t> dimensionRange{1, maximumDimension};

    [[nodiscard]] constexpr bool isWithinLimits() const {
        // Both ends count: 1 and 16384 pass, 0 and 16385 fail.
        const auto within = [](std::int64_t side) { return side >= 1 && side <= maximumDimension; };
        return within(width) && within(height);
    }
    [[nodiscard]] constexpr std::pair<double, double> pointSize() const {
        return {static_cast<double>(width), static_cast<double>(height)};
    }
    /// Each side brought into 1…16384.
    [[nodiscard]] constexpr std::pair<double, double> clampedPointSize() const {
        // Sides are clamped separately, so 0 by 20000 becomes 1 by 16384.
        const auto clamped = [](std::int64_t side) {
            return static_cast<double>(side < 1 ? 1 : side > maximumDimension ? maximumDimension : side);
        };
        return {clamped(width), clamped(height)};
    }

    static void codingFields(auto& field, auto& self) {
        field("width", self.width);
        field("height", self.height);
    }

    bool operator==(const WidgetSize&) const = default;
};

} // namespace lyrewave
