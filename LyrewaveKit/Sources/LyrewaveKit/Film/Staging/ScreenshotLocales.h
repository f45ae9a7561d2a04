#pragma once

#include "Platform/Base/Enum.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// The store listing's locales, the app languages they show and the POSIX locales those run in.
namespace ScreenshotLocales {

/// All 16, in ascending byte order.
[[nodiscard]] std::vector<std::string_view> storeLocales();
/// The 14 distinct languages, in ascending byte order.
[[nodiscard]] std::vector<std::string_view> languages();
[[nodiscard]] std::optional<std::string_view> language(std::string_view forStoreLocale);
/// Ascending; none for a language outside the table.
[[nodiscard]] std::vector<std::string_view> storeLocales(std::string_view forLanguage);
[[nodiscard]] std::optional<std::string_view> posixLocale(std::string_view forLanguage);
/// The language that a system locale such as "pt_PT" selects: the language of that name in any case,
/// else the only language with the locale's language code; nothing when none or several have it.
[[nodiscard]] std::optional<std::string_view> languageForLocale(std::string_view locale);
/// The language code of a locale identifier, as ICU reads it ("zh" of "zh-Hans"); empty when it has none.
[[nodiscard]] std::string languageCode(std::string_view locale);

} // namespace ScreenshotLocales

enum class ScreenshotDirection { leftToRight, rightToLeft };

constexpr auto casesOf(ScreenshotDirection) {
    return namedCases<ScreenshotDirection>({{ScreenshotDirection::leftToRight, "leftToRight"},
                                            {ScreenshotDirection::rightToLeft, "rightToLeft"}});
}

namespace ScreenshotDirections {

/// Right to left for the languages in that set, {ar}; a store locale such as "ar-SA" is no language.
[[nodiscard]] ScreenshotDirection direction(std::string_view language);
/// By the locale's language code, or its whole identifier when it has none.
[[nodiscard]] ScreenshotDirection directionOfLocale(std::string_view locale);

} // namespace ScreenshotDirections

} // namespace lyrewave
