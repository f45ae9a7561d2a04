#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// A point in wall-clock time. Differences and offsets are seconds.
struct Date {
    double secondsSince1970 = 0;

    [[nodiscard]] static Date now();
    /// The start of year 1.
    [[nodiscard]] static constexpr Date distantPast() { return {-62'135'596'800.0}; }
    [[nodiscard]] static constexpr Date since1970(double seconds) { return {seconds}; }
    [[nodiscard]] static constexpr Date since2001(double seconds) { return {seconds + startOf2001}; }
    [[nodiscard]] constexpr double secondsSince2001() const { return secondsSince1970 - startOf2001; }

    auto operator<=>(const Date&) const = default;
    friend constexpr Date operator+(Date date, double seconds) { return {date.secondsSince1970 + seconds}; }
    friend constexpr Date operator-(Date date, double seconds) { return {date.secondsSince1970 - seconds}; }
    friend constexpr double operator-(Date a, Date b) { return a.secondsSince1970 - b.secondsSince1970; }

private:
    static constexpr double startOf2001 = 978'307'200;
};

/// The date as descriptions and log lines show it, in UTC to the second: "2026-01-02 03:04:05 +0000";
/// "?" for a date that is not finite or lies more than 10^15 s from 1970.
[[nodiscard]] std::string describe(Date date);

/// Internet date-times (RFC 3339).
namespace ISO8601 {

enum class Precision { seconds, milliseconds };

/// The date in UTC, cut to the second or rounded to the millisecond. Nothing outside the years 0 to 9999.
[[nodiscard]] std::optional<std::string> format(Date date, Precision precision);

/// Needs a date, a time and "Z" or an offset. `seconds` refuses a fraction; `milliseconds` requires
/// one, of any length.
[[nodiscard]] std::optional<Date> parse(std::string_view text, Precision precision);

} // namespace ISO8601
} // namespace lyrewave
