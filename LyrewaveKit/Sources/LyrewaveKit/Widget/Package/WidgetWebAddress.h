#pragma once

#include "Platform/Coding/Json.h"

#include <string>

namespace lyrewave {

/// An absolute web address as a manifest gives it: a scheme, then characters that an address may hold,
/// percent escapes complete. It is kept as written.
struct WidgetWebAddress {
    std::string text;

    /// Whether the text has that form.
    [[nodiscard]] static bool isValid(std::string_view text);

    [[nodiscard]] Json jsonValue() const { return text; }
    /// Throws `JsonError` for a text of another form.
    [[nodiscard]] static WidgetWebAddress fromJsonValue(const Json& json);

    bool operator==(const WidgetWebAddress&) const = default;
};

} // namespace lyrewave
