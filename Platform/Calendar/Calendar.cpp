/*
 * Turns moments into local fields and back through ICU, which counts in milliseconds where dates
 * here count in seconds. The object keeps only a zone name and a first weekday; the operations
 * build their ICU calendar from that name and drop it afterwards. Week starts and same-day tests
 * rest on the start of a day, which is worked out from year, month and day. A date that cannot be
 * placed comes out of these as nothing, zero or false.
 */
#include "Platform/Calendar/Calendar.h"

#include "Platform/Base/UserLocale.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace lyrewave {
namespace {

constexpr double millisecondsPerSecond = 1000;

/// Whether ICU can place the date: outside its range of about 5.8 million years it would quietly clamp.
bool isPlaceable(Date date) {
    // NaN fails both comparisons and an infinity fails one, so dates that are not finite are
    // refused here without a test of their own.
    const double milliseconds = date.secondsSince1970 * millisecondsPerSecond;
    return milliseconds >= -184'303'902'528'000'000.0 && milliseconds <= 183'882'168'921'600'000.0;
}

// For a name it does not know, ICU gives its "unknown" zone, which behaves like GMT, and not null.
// A caller that cares has to compare the result with that zone.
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
    // A failure becomes a date that is not a number, which isPlaceable later refuses.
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
    UErrorCode status = U_ZERO_ERROR;
    // The locale decides nothing but the first weekday: "de_DE" gives 2, Monday. The time zone
    // comes from the system default above.
    const std::unique_ptr<icu::Calendar> local(
        icu::Calendar::createInstance(icu::Locale(userLocale(LocaleCategory::time).c_str()), status));
    const int first = U_SUCCESS(status) ? local->getFirstDayOfWeek(status) : sunday;
    // Asked again because reading the weekday can itself set the status.
    return Calendar(std::move(text), U_SUCCESS(status) ? first : sunday);
}

Calendar Calendar::withFirstWeekday(int weekday) const {
    Calendar calendar = *this;
    if (weekday >= 1 && weekday <= 7)
        calendar.firstWeekday_ = weekday;
    return calendar;
}

std::optional<Calendar> Calendar::inTimeZone(std::string_view identifier) {
    if (*zoneNamed(identifier) == icu::TimeZone::getUnknown())
        return std::nullopt;
    return Calendar(std::string(identifier));
}

Date Calendar::date(const Components& components) const {
    const auto calendar = gregorian(timeZone_);
    // A new ICU calendar holds the present moment. Without clearing, its milliseconds would stay
    // in the result, as the call below does not set them.
    calendar->clear();
    // ICU counts months from 0, so March goes in as 2. The calendar is lenient: a day too many
    // carries over, and 31 April becomes 1 May.
    calendar->set(components.year, components.month - 1, components.day, components.hour, components.minute,
                  components.second);
    return dateOf(*calendar);
}

Calendar::Components Calendar::components(Date date) const {
    const auto calendar = gregorian(timeZone_);
    setDate(*calendar, date);
    // The extended year needs no era: it runs on through 0 for 1 BC and into negative numbers.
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
    // Steps the date field and not 86,400 seconds a day, so noon stays noon across a night when
    // the clocks change and the day has 23 or 25 hours.
    calendar->add(UCAL_DATE, days, status);
    return U_SUCCESS(status) ? dateOf(*calendar) : Date::since1970(NAN);
}

std::optional<Date> Calendar::startOfDay(Date date, int days) const {
    if (!isPlaceable(date))
        return std::nullopt;
    const auto calendar = gregorian(timeZone_);
    setDate(*calendar, date);
    UErrorCode status = U_ZERO_ERROR;
    if (days != 0)
        calendar->add(UCAL_DATE, days, status);
    // ICU calls do nothing once the status holds a failure, so the single test after these covers
    // the step above as well.
    const int year = calendar->get(UCAL_EXTENDED_YEAR, status);
    const int month = calendar->get(UCAL_MONTH, status);
    const int day = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The day is found by its fields alone, so that a step from a day that began late lands at midnight.
    calendar->clear();
    // These two settle a midnight that is missing or comes twice. A skipped one moves to the first
    // valid moment after the gap; when clocks go back from 01:00 to 00:00, the earlier midnight is
    // taken.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // Hour, minute and second stay unset after the clearing and so count as zero.
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month);
    calendar->set(UCAL_DATE, day);
    const UDate milliseconds = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date::since1970(milliseconds / millisecondsPerSecond);
}

std::optional<Date> Calendar::startOfWeek(Date date, int weeks) const {
    const int day = weekday(date);
    // Zero means that the date cannot be placed. It has to stop here, as the sum below would take
    // it for a weekday.
    if (day == 0)
        return std::nullopt;
    // Days since the week began, 0 to 6; the added 7 keeps the remainder from going negative. With
    // weeks from Monday (2), a Sunday (1) gives (1 - 2 + 7) % 7 = 6, so its week began six days
    // earlier, and one week later is 7 - 6 = 1 day ahead.
    const int intoWeek = (day - firstWeekday_ + 7) % 7;
    return startOfDay(date, 7 * weeks - intoWeek);
}

bool Calendar::isSameDay(Date a, Date b) const {
    const auto day = startOfDay(a);
    // Without the first test, two dates that cannot be placed would compare equal as two empty
    // values.
    return day && day == startOfDay(b);
}

int Calendar::weekday(Date date) const {
    if (!isPlaceable(date))
        return 0;
    const auto calendar = gregorian(timeZone_);
    setDate(*calendar, date);
    UErrorCode status = U_ZERO_ERROR;
    const int day = calendar->get(UCAL_DAY_OF_WEEK, status);
    return U_SUCCESS(status) ? day : 0;
}

std::string Calendar::formatted(Date date, std::string_view pattern) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(
        icu::UnicodeString::fromUTF8({pattern.data(), static_cast<std::int32_t>(pattern.size())}),
        icu::Locale("en_US_POSIX"), status);
    // A pattern or locale data that ICU cannot use gives an empty text.
    if (U_FAILURE(status))
        return {};
    // The format takes ownership of this calendar in place of its own, which would show the time
    // in the default zone.
    format.adoptCalendar(gregorian(timeZone_).release());
    icu::UnicodeString text;
    format.format(date.secondsSince1970 * millisecondsPerSecond, text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace lyrewave
