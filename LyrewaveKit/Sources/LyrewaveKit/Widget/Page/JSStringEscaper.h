#pragma once

#include <string>
#include <string_view>

/// Makes a text safe inside a single-quoted script literal; the caller adds the quotes. Backslashes, both
/// quotes, line feeds, carriage returns and U+2028 and U+2029 are escaped, in that order; tabs and other
/// control characters pass unchanged, as a script literal holds them.
namespace lyrewave::JSStringEscaper {

[[nodiscard]] std::string escape(std::string_view text);

} // namespace lyrewave::JSStringEscaper
