#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

// An enumeration declares its cases once, in a function `casesOf` beside it. That list gives it raw
// values and a JSON form. Integer raw values are the enumerators' own:
//
//     constexpr auto casesOf(Level) { return std::array{Level::low, Level::high}; }
//
// Text raw values are named:
//
//     constexpr auto casesOf(Side) { return namedCases<Side>({{Side::left, "left"}, {Side::right, "right"}});
//     }

namespace lyrewave {

template <class E>
struct NamedCase {
    E value;
    std::string_view name;
};

template <class E, std::size_t count>
constexpr auto namedCases(const NamedCase<E> (&cases)[count]) {
    return std::to_array(cases);
}

template <class E>
concept IntegerEnum = std::is_enum_v<E> && std::same_as<typename decltype(casesOf(E{}))::value_type, E>;

template <class E>
concept TextEnum =
    std::is_enum_v<E> && std::same_as<typename decltype(casesOf(E{}))::value_type, NamedCase<E>>;

template <IntegerEnum E>
[[nodiscard]] constexpr auto allCases() {
    return casesOf(E{});
}

template <TextEnum E>
[[nodiscard]] constexpr auto allCases() {
    std::array<E, casesOf(E{}).size()> values{};
    std::ranges::transform(casesOf(E{}), values.begin(), &NamedCase<E>::value);
    return values;
}

template <IntegerEnum E>
[[nodiscard]] constexpr auto rawValue(E value) {
    return std::to_underlying(value);
}

template <TextEnum E>
[[nodiscard]] constexpr std::string_view rawValue(E value) {
    for (const auto& entry : casesOf(E{}))
        if (entry.value == value)
            return entry.name;
    return {};
}

template <IntegerEnum E>
[[nodiscard]] constexpr std::optional<E> fromRawValue(std::integral auto raw) {
    for (const E value : casesOf(E{}))
        if (std::cmp_equal(rawValue(value), raw))
            return value;
    return std::nullopt;
}

template <TextEnum E>
[[nodiscard]] constexpr std::optional<E> fromRawValue(std::string_view raw) {
    for (const auto& entry : casesOf(E{}))
        if (entry.name == raw)
            return entry.value;
    return std::nullopt;
}

} // namespace lyrewave
