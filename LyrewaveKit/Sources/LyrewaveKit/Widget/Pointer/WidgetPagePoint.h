#pragma once

#include <cstdint>

namespace lyrewave {

/// A point in page pixels from the viewport's top-left corner, y downwards.
struct WidgetPagePoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const WidgetPagePoint&) const = default;
};

} // namespace lyrewave
