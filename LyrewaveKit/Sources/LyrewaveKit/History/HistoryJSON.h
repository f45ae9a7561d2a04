#pragma once

#include "Platform/Coding/Coding.h"

#include <optional>
#include <string>
#include <string_view>

/// The one JSON form of history answers: members sorted, slashes unescaped, an absent value as null, and
/// instants as "2026-01-04T00:00:00.000Z". Keeps no state.
namespace lyrewave::HistoryJSON {

/// Throws `JsonError`, such as for a number that is not finite.
template <class T>
[[nodiscard]] Bytes encode(const T& value) {
    return JsonEncoder{.dates = DateForm::iso8601Milliseconds}.encode(value);
}

/// Nothing outside the years 0 to 9999.
[[nodiscard]] std::optional<std::string> string(Date date);

/// An internet date-time with or without a fraction of a second; nothing for anything else.
[[nodiscard]] std::optional<Date> date(std::string_view text);

} // namespace lyrewave::HistoryJSON
