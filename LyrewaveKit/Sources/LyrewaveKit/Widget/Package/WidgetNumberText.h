#pragma once

#include <string>

namespace lyrewave {

/// The shortest fixed-point decimal text that reads back as the same number, a whole one with ".0":
/// "0.25", "5.0", "-1.0", never an exponent. Independent of the locale.
[[nodiscard]] std::string shortestDecimalText(double number);

} // namespace lyrewave
