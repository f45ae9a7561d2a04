/*
 * Pairs a locale with the name of its digits and writes integers in them. Formatting goes by the
 * stored locale; the identifier only names the system.
 */
#include "Platform/Text/NumberingSystem.h"

#include "Platform/Base/UserLocale.h"

#include <unicode/numberformatter.h>
#include <unicode/numsys.h>

#include <algorithm>
#include <memory>

namespace lyrewave {

NumberingSystem NumberingSystem::user() {
    return ofLocale(userLocale(LocaleCategory::numbers));
}

NumberingSystem NumberingSystem::ofLocale(std::string_view locale) {
    const std::string name(locale);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberingSystem> system(
        icu::NumberingSystem::createInstance(icu::Locale(name.c_str()), status));
    // On failure the name is kept all the same, so `integer` still formats with the locale that
    // was asked for.
    if (U_FAILURE(status) || !system)
        return {name, "latn"};
    return {name, system->getName()};
}

// Widths outside 1 to 99 are brought to the nearer end, so 0 acts as 1. In Latin digits, 7 with a
// width of 2 gives "07". Both formatting steps share one status, checked once at the end.
std::optional<std::string> NumberingSystem::integer(std::int64_t value, int minimumDigits) const {
    UErrorCode status = U_ZERO_ERROR;
    // A formatter is cheap beside the text it makes, and needs no lock when each call has its own.
    const icu::UnicodeString text =
        icu::number::NumberFormatter::withLocale(icu::Locale(locale_.c_str()))
            .grouping(UNUM_GROUPING_OFF)
            .integerWidth(icu::number::IntegerWidth::zeroFillTo(std::clamp(minimumDigits, 1, 99)))
            .formatInt(value, status)
            .toString(status);
    if (U_FAILURE(status) || text.isEmpty())
        return std::nullopt;
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace lyrewave
