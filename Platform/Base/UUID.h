#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// A universally unique identifier. Its text is upper-case hexadecimal, grouped 8-4-4-4-12, as the
/// system writes it; parsing also takes lower case.
struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    /// A new version-4 identifier from the kernel's secure generator. Throws `std::system_error`.
    [[nodiscard]] static UUID random();

    /// Nothing unless the text is exactly the grouped form.
    [[nodiscard]] static std::optional<UUID> parse(std::string_view text);

    [[nodiscard]] std::string text() const;

    auto operator<=>(const UUID&) const = default;
};

} // namespace lyrewave
