#include "Platform/Calendar/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace lyrewave {
namespace {

constexpr double millisecondsPerSecond = 1000;

std::unique_ptr<icu::TimeZone> zoneNamed(std::string_view identifier) {
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8({identifier.data(), static_cast<std::int32_t>(identifier.size())})));
}

/// A fresh calendar for each operation, as an ICU calendar is not safe to share between threads.
std::unique_ptr<icu::GregorianCalendar> gregorian(const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zoneNamed(timeZone).release(), status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("no Gregorian calendar: ") + u_errorName(status));
    return calendar;
}

int field(const icu::Calendar& calendar, UCalendarDateFields which) {
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar.get(which, status);
    return U_SUCCESS(status) ? value : 0;
}

Date dateOf(const icu::Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    const UDate milliseconds = calendar.getTime(status);
    return Date::since1970(U_SUCCESS(status) ? milliseconds / millisecondsPerSecond : NAN);
}

void setDate(icu::Calendar& calendar, Date date) {
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(date.secondsSince1970 * millisecondsPerSecond, status);
}

} // namespace

Calendar Calendar::current() {
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString identifier;
    zone->getID(identifier);
    std::string text;
    identifier.toUTF8String(text);
    return Calendar(std::move(text));
}

std::optional<Calendar> Calendar::inTimeZone(std::string_view identifier) {
    if (*zoneNamed(identifier) == icu::TimeZone::getUnknown())
        return std::nullopt;
    return Calendar(std::string(identifier));
}

Date Calendar::date(const Components& components) const {
    const auto calendar = gregorian(timeZone_);
    calendar->clear();
    calendar->set(components.year, components.month - 1, components.day, components.hour, components.minute,
                  components.second);
    return dateOf(*calendar);
}

Calendar::Components Calendar::components(Date date) const {
    const auto calendar = gregorian(timeZone_);
    setDate(*calendar, date);
    return {.year = field(*calendar, UCAL_EXTENDED_YEAR),
            .month = field(*calendar, UCAL_MONTH) + 1,
            .day = field(*calendar, UCAL_DATE),
            .hour = field(*calendar, UCAL_HOUR_OF_DAY),
            .minute = field(*calendar, UCAL_MINUTE),
            .second = field(*calendar, UCAL_SECOND)};
}

Date Calendar::addingDays(int days, Date date) const {
    const auto calendar = gregorian(timeZone_);
    setDate(*calendar, date);
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, days, status);
    return U_SUCCESS(status) ? dateOf(*calendar) : Date::since1970(NAN);
}

} // namespace lyrewave
