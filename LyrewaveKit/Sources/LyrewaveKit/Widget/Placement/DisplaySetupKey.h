#pragma once

#include <algorithm>
#include <compare>
#include <concepts>
#include <functional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// One set of connected displays: the ids of their screens, sorted by code point and joined with "+".
/// It codes as that text, also as an object's key.
struct DisplaySetupKey {
    std::string rawValue;

    DisplaySetupKey() = default;
    explicit DisplaySetupKey(std::string rawValue) : rawValue(std::move(rawValue)) {}

    /// The key of the displays with these ids, whether they are display or screen ids: an id that occurs
    /// twice is joined twice; no ids give the empty text.
    template <std::ranges::input_range Ids>
        requires std::convertible_to<std::ranges::range_reference_t<Ids>, std::string_view>
    explicit DisplaySetupKey(Ids&& ids) {
        std::vector<std::string> sorted;
        for (std::string_view id : ids)
            sorted.emplace_back(id);
        // Byte order of UTF-8 is the order of its code points.
        std::ranges::sort(sorted);
        for (const std::string& id : sorted) {
            if (&id != &sorted.front())
                rawValue += '+';
            rawValue += id;
        }
    }

    auto operator<=>(const DisplaySetupKey&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::DisplaySetupKey> {
    std::size_t operator()(const lyrewave::DisplaySetupKey& key) const noexcept {
        return std::hash<std::string>()(key.rawValue);
    }
};
