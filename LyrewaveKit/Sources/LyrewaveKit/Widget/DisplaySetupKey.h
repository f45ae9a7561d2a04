#pragma once

#include <algorithm>
#include <compare>
#include <ranges>
#include <string>
#include <vector>

namespace lyrewave {

/// One set of connected displays: the ids of their screens, sorted by code point and joined with "+".
/// It codes as that text, also as an object's key.
struct DisplaySetupKey {
    std::string rawValue;

    /// An id that occurs twice is joined twice; no ids give the empty text.
    template <std::ranges::input_range Ids>
    [[nodiscard]] static DisplaySetupKey fromScreenIDs(Ids&& ids) {
        auto common = ids | std::views::common;
        std::vector<std::string> sorted(std::ranges::begin(common), std::ranges::end(common));
        // Byte order of UTF-8 is the order of its code points.
        std::ranges::sort(sorted);
        DisplaySetupKey key;
        for (std::size_t index = 0; index < sorted.size(); ++index)
            key.rawValue += (index == 0 ? "" : "+") + sorted[index];
        return key;
    }

    auto operator<=>(const DisplaySetupKey&) const = default;
};

} // namespace lyrewave
