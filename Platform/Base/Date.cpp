/*
 * Turns dates, held as seconds since 1970, into UTC text and back. Descriptions use the C
 * library's calendar, the ISO 8601 pair that of chrono. Parsing consumes one view from the front:
 * the fixed-width date and time, then the fraction, and what remains must be exactly a zone. Input
 * that cannot be converted gives an empty result, or a question mark in a description.
 */
#include "Platform/Base/Date.h"

#include <fmt/compile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace lyrewave {

namespace chrono = std::chrono;

Date Date::now() {
    return {chrono::duration<double>(chrono::system_clock::now().time_since_epoch()).count()};
}

std::string describe(Date date) {
    // Floor, unlike the cast's truncation, puts times before 1970 in the right second: -0.5
    // becomes -1, which is 23:59:59 on 31 December 1969.
    const double seconds = std::floor(date.secondsSince1970);
    // Must precede the cast, which is undefined for NaN, infinities and values outside the range
    // of time_t.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e15)
        return "?";
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm parts{};
    ::gmtime_r(&whole, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d +0000", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

namespace ISO8601 {
namespace {

constexpr double startOfYear0 = -62'167'219'200;
constexpr double startOfYear10000 = 253'402'300'800;

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

/// In the pattern, '#' stands for any digit.
bool matches(std::string_view text, std::string_view pattern) {
    return std::ranges::equal(
        text, pattern, [](char got, char wanted) { return wanted == '#' ? isDigit(got) : got == wanted; });
}

// Expects nothing but digits, at most nine of them, so that the value fits an int.
int number(std::string_view digits) {
    int value = 0;
    for (const char digit : digits)
        value = value * 10 + (digit - '0');
    return value;
}

/// Takes ".123" off the front of the text.
std::optional<double> takeFraction(std::string_view& text) {
    if (text.size() < 2 || text[0] != '.' || !isDigit(text[1]))
        return std::nullopt;
    text.remove_prefix(1);
    const auto length = static_cast<std::size_t>(std::ranges::find_if_not(text, isDigit) - text.begin());
    // Further digits are dropped but still consumed: nine keep the number within an int. For ".25"
    // this gives 25 / 10^2 = 0.25.
    const std::string_view significant = text.substr(0, std::min<std::size_t>(length, 9));
    text.remove_prefix(length);
    return number(significant) / std::pow(10.0, significant.size());
}

std::optional<int> secondsEastOfUTC(std::string_view zone) {
    if (zone == "Z")
        return 0;
    if (!zone.starts_with('+') && !zone.starts_with('-'))
        return std::nullopt;
    if (!matches(zone.substr(1), "##:##") && !matches(zone.substr(1), "####"))
        return std::nullopt;
    const int hours = number(zone.substr(1, 2));
    // Counting from the end finds the minutes with or without a colon: "-05:30" and "-0530" both
    // give -60 * 330 = -19800.
    const int minutes = number(zone.substr(zone.size() - 2));
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return (zone.front() == '-' ? -60 : 60) * (hours * 60 + minutes);
}

} // namespace

std::optional<std::string> format(Date date, Precision precision) {
    const double count = precision == Precision::seconds ? std::floor(date.secondsSince1970) * 1000
                                                         : std::round(date.secondsSince1970 * 1000);
    // Tested after rounding, which can carry a date into year 10000, and written as a negation so
    // that NaN fails too.
    if (!(count >= startOfYear0 * 1000 && count < startOfYear10000 * 1000))
        return std::nullopt;

    const chrono::sys_time<chrono::milliseconds> instant{chrono::milliseconds(std::llround(count))};
    // Rounds towards the past, so the time of day is never negative: -1 ms gives 23:59:59.999 on
    // the day before.
    const auto midnight = chrono::floor<chrono::days>(instant);
    const chrono::year_month_day day(midnight);
    const chrono::hh_mm_ss time(instant - midnight);
    std::string text = fmt::format(FMT_COMPILE("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}"), int(day.year()),
                                   unsigned(day.month()), unsigned(day.day()), time.hours().count(),
                                   time.minutes().count(), time.seconds().count());
    if (precision == Precision::milliseconds)
        text += fmt::format(".{:03}", time.subseconds().count());
    return std::move(text) + 'Z';
}

std::optional<Date> parse(std::string_view text, Precision precision) {
    constexpr std::string_view pattern = "####-##-##T##:##:##";
    if (!matches(text.substr(0, pattern.size()), pattern))
        return std::nullopt;

    const auto day =
        chrono::year(number(text.substr(0, 4))) / number(text.substr(5, 2)) / number(text.substr(8, 2));
    const int hour = number(text.substr(11, 2));
    const int minute = number(text.substr(14, 2));
    const int second = number(text.substr(17, 2));
    if (!day.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    text.remove_prefix(pattern.size());
    // With seconds precision a fraction stays in the text, where the zone check then refuses it.
    const std::optional<double> fraction = precision == Precision::seconds ? 0.0 : takeFraction(text);
    const std::optional<int> offset = secondsEastOfUTC(text);
    if (!fraction || !offset)
        return std::nullopt;

    // Local time less its offset is UTC: 12:00:00+02:00 gives 43200 - 7200 = 36000, or 10:00.
    const auto whole = chrono::sys_days(day) + chrono::seconds(hour * 3600 + minute * 60 + second - *offset);
    return Date{static_cast<double>(whole.time_since_epoch().count()) + *fraction};
}

} // namespace ISO8601
} // namespace lyrewave
