#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lyrewave::VolumeStep {

inline constexpr std::int64_t step = 10;

/// The next multiple of ten up (direction 1 or more) or down (0 or less), at most 100 up and at least 0
/// down. 9, 19, ... 99 count as the ten above them. Works in 64 bits, so any volume a player reports steps.
[[nodiscard]] inline std::int64_t next(std::int64_t current, std::int64_t direction) {
    const std::int64_t adjusted = (current + 1) % step == 0 ? current + 1 : current;
    if (direction >= 1)
        return std::min<std::int64_t>(
            static_cast<std::int64_t>(std::floor(static_cast<double>(adjusted + step) / step)) * step, 100);
    return std::max<std::int64_t>(
        static_cast<std::int64_t>(std::ceil(static_cast<double>(adjusted - step) / step)) * step, 0);
}

} // namespace lyrewave::VolumeStep
