#pragma once

#include <string>

/// The still minutes-and-seconds texts of the now-playing card, in the digits of the user's numbering
/// system, which is read once, on first use, and kept for the life of the process. Safe on any thread.
namespace lyrewave::ClockDigits {

/// Whether the user's numbering system is the Latin one, "latn".
[[nodiscard]] bool usesLatinDigits();

/// "m:ss" of the whole seconds, cut toward zero: minutes grow past 59, and a negative, NaN or infinite
/// input reads 0:00. A digit that the user's formatter cannot give is written in Latin digits.
[[nodiscard]] std::string elapsed(double seconds);

/// A hyphen-minus and the elapsed text of the seconds that remain; with other than Latin digits wrapped
/// in a left-to-right isolate, so that the minus stays on the left in right-to-left text.
[[nodiscard]] std::string remaining(double seconds);

/// "m:ss", or "h:mm:ss" from an hour on, in the same digits: the face of a running clock.
[[nodiscard]] std::string running(double seconds);

} // namespace lyrewave::ClockDigits
