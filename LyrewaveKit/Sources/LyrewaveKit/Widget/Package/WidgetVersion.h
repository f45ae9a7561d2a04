#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// A widget's, a feed's or the app's version, major.minor.patch: the one rule by which texts are versions
/// and one version is newer than another.
struct WidgetVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    /// Exactly three non-empty runs of ASCII digits joined by dots, each at most 2^63 - 1; leading zeros
    /// vanish. No sign, space, suffix or other script's digits.
    [[nodiscard]] static std::optional<WidgetVersion> parse(std::string_view text);
    /// Whether both parse and `a` is the later one.
    [[nodiscard]] static bool isNewer(std::string_view a, std::string_view b);

    /// "1.2.0".
    [[nodiscard]] std::string description() const;

    auto operator<=>(const WidgetVersion&) const = default;
};

} // namespace lyrewave
