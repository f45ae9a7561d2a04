#pragma once

#include "Platform/Base/Date.h"

#include <cstdint>
#include <string>
#include <string_view>

/// How native values are written into the page scripts that the kit builds. Every form is independent of
/// the process's locale.
namespace lyrewave::PageScriptText {

/// A double-quoted literal of the text: its JSON string with "/" written as "\/" (so "</script>" can
/// stand in a page) and U+2028 and U+2029 escaped; other non-ASCII characters stay as they are. An
/// ill-formed UTF-8 sequence becomes U+FFFD.
[[nodiscard]] std::string jsonLiteral(std::string_view text);

/// The shortest decimal form.
[[nodiscard]] std::string decimal(std::int64_t number);

/// Whole milliseconds since 1970, halves rounded away from zero. A date that is not finite counts as
/// 1970; one beyond the 64-bit range as its nearest end.
[[nodiscard]] std::int64_t milliseconds(Date date);

/// Six decimals at most, without trailing zeros or a trailing point: 27 gives "27", 3.5 "3.5",
/// 0.0749114 "0.074911".
[[nodiscard]] std::string shortDecimal(double number);

} // namespace lyrewave::PageScriptText
