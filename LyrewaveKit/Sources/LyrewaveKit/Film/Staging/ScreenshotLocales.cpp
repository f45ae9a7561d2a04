/*
 * Maps store locales to app languages and app languages to POSIX locales through two constant
 * tables, and finds the app language for a system locale. The language is the link between the
 * tables: a store locale leads to a language, and that to the locale to run in. System locales
 * follow another path, first by name and then by the code that ICU extracts. The text direction
 * rests on that same code. The views returned from the tables point at string literals, so they
 * stay valid for the whole run.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotLocales.h"

#include "Platform/Base/Text.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace lyrewave {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Both tables in ascending order of their first column.
constexpr std::array<Pair, 16> storeLanguages = {{{"ar-SA", "ar"},
                                                  {"ca", "ca"},
                                                  {"de-DE", "de"},
                                                  {"en-GB", "en"},
                                                  {"en-US", "en"},
                                                  {"es-ES", "es"},
                                                  {"fr-FR", "fr"},
                                                  {"it", "it"},
                                                  {"ja", "ja"},
                                                  {"nl-NL", "nl"},
                                                  {"pl", "pl"},
                                                  {"pt-BR", "pt-BR"},
                                                  {"pt-PT", "pt-BR"},
                                                  {"ru", "ru"},
                                                  {"uk", "uk"},
                                                  {"zh-Hans", "zh-Hans"}}};

// Every language in the second column of storeLanguages has an entry here, so a language found
// from a store locale also finds its POSIX locale. Keep that true when adding a store locale. The
// first column is also what the languages function lists, in this order.
constexpr std::array<Pair, 14> posixLocales = {{{"ar", "ar_SA"},
                                                {"ca", "ca_ES"},
                                                {"de", "de_DE"},
                                                {"en", "en_US"},
                                                {"es", "es_ES"},
                                                {"fr", "fr_FR"},
                                                {"it", "it_IT"},
                                                {"ja", "ja_JP"},
                                                {"nl", "nl_NL"},
                                                {"pl", "pl_PL"},
                                                {"pt-BR", "pt_BR"},
                                                {"ru", "ru_RU"},
                                                {"uk", "uk_UA"},
                                                {"zh-Hans", "zh_CN"}}};

std::optional<std::string_view> lookUp(std::span<const Pair> table, std::string_view key) {
    // The match is exact and case-sensitive: "en_US" does not find "en-US".
    const auto found = std::ranges::find(table, key, &Pair::first);
    return found == table.end() ? std::nullopt : std::optional(found->second);
}

} // namespace

namespace ScreenshotLocales {

std::vector<std::string_view> storeLocales() {
    std::vector<std::string_view> result(storeLanguages.size());
    // The member pointer picks each pair's first column, so the table's order becomes the order of
    // the result.
    std::ranges::transform(storeLanguages, result.begin(), &Pair::first);
    return result;
}

std::vector<std::string_view> languages() {
    std::vector<std::string_view> result(posixLocales.size());
    std::ranges::transform(posixLocales, result.begin(), &Pair::first);
    return result;
}

std::optional<std::string_view> language(std::string_view forStoreLocale) {
    return lookUp(storeLanguages, forStoreLocale);
}

// Reads the table backwards, where one language can have several store locales: "en" gives "en-GB"
// and "en-US", and "pt-BR" gives "pt-BR" and "pt-PT".
std::vector<std::string_view> storeLocales(std::string_view forLanguage) {
    std::vector<std::string_view> result;
    for (const auto& [store, language] : storeLanguages)
        if (language == forLanguage)
            result.push_back(store);
    return result;
}

std::optional<std::string_view> posixLocale(std::string_view forLanguage) {
    return lookUp(posixLocales, forLanguage);
}

std::string languageCode(std::string_view locale) {
    // ICU needs a null-terminated string, which a string_view does not promise.
    const std::string identifier(locale);
    std::array<char, ULOC_LANG_CAPACITY> code{};
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = uloc_getLanguage(identifier.c_str(), code.data(), code.size(), &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    // Uses the length that ICU reported rather than searching the buffer for a terminator.
    return {code.data(), static_cast<std::size_t>(length)};
}

std::optional<std::string_view> languageForLocale(std::string_view locale) {
    std::string identifier(locale);
    // App languages are written with hyphens and POSIX locales with underscores, so "pt_BR" must
    // become "pt-BR" before the comparison by name.
    std::ranges::replace(identifier, '_', '-');
    for (const std::string_view language : languages())
        if (Text::equalIgnoringASCIICase(identifier, language))
            return language;
    // Reached by locales that carry more than the language's name. "en_GB" has the code "en" and
    // selects "en"; "pt_PT" has "pt", which only "pt-BR" shares, and so selects "pt-BR".
    const std::string code = languageCode(locale);
    if (code.empty())
        return std::nullopt;
    std::optional<std::string_view> match;
    for (const std::string_view language : languages())
        if (languageCode(language) == code) {
            // A second language with the same code makes the choice ambiguous, so neither is
            // returned. The present languages all differ in code; this matters once, say, a second
            // Portuguese is added.
            if (match)
                return std::nullopt;
            match = language;
        }
    return match;
}

} // namespace ScreenshotLocales

namespace ScreenshotDirections {

ScreenshotDirection direction(std::string_view language) {
    return language == "ar" ? ScreenshotDirection::rightToLeft : ScreenshotDirection::leftToRight;
}

// Reduces the locale to its code first because direction compares whole names: "ar_EG" becomes
// "ar" and so runs right to left, while direction given "ar_EG" itself would answer left to right.
ScreenshotDirection directionOfLocale(std::string_view locale) {
    const std::string code = ScreenshotLocales::languageCode(locale);
    return direction(code.empty() ? locale : std::string_view(code));
}

} // namespace ScreenshotDirections

} // namespace lyrewave
