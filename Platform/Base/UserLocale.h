#pragma once

#include <string>

namespace lyrewave {

/// The parts of the user's locale that the environment sets apart.
enum class LocaleCategory { numbers, time, messages };

/// The user's locale for that category, as ICU names it ("ar_EG", "de_DE@currency=EUR"): from
/// LC_ALL, else the category's own variable, else LANG, as the C library reads them. The C and POSIX
/// locales, and no setting at all, give "en_US_POSIX". Read anew at each call.
[[nodiscard]] std::string userLocale(LocaleCategory category);

} // namespace lyrewave
