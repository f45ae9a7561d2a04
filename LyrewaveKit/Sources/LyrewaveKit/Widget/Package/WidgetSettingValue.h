#pragma once

#include "Platform/Coding/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace lyrewave {

/// One setting's value: a Boolean, an integer, a number or a text. An integer 1 is not the number 1.0.
/// In JSON it is the bare value; reading takes a Boolean, then an integer, then any number, then a text.
struct WidgetSettingValue {
    std::variant<bool, std::int64_t, double, std::string> payload;

    [[nodiscard]] std::optional<bool> boolValue() const;
    [[nodiscard]] std::optional<std::int64_t> intValue() const;
    /// An integer converted too.
    [[nodiscard]] std::optional<double> doubleValue() const;
    [[nodiscard]] std::optional<std::string> stringValue() const;

    [[nodiscard]] Json jsonValue() const;
    /// Throws `JsonError` "Expected Bool, Int, Double, or String" for anything else.
    [[nodiscard]] static WidgetSettingValue fromJsonValue(const Json& json);

    bool operator==(const WidgetSettingValue&) const = default;
};

} // namespace lyrewave
