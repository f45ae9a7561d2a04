/*
 * Picks the first non-empty setting from the environment, cuts the character set out of it and
 * lets ICU bring the rest into its canonical form, with one fixed locale to fall back on.
 */
#include "Platform/Base/UserLocale.h"

#include <unicode/uloc.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace lyrewave {
namespace {

std::string_view variableOf(LocaleCategory category) {
    switch (category) {
    case LocaleCategory::numbers:
        return "LC_NUMERIC";
    case LocaleCategory::time:
        return "LC_TIME";
    case LocaleCategory::messages:
        return "LC_MESSAGES";
    }
    return "LANG";
}

std::string_view setting(LocaleCategory category) {
    // A variable set to the empty string counts as unset, and the search goes on to the next.
    for (const std::string_view name :
         {std::string_view("LC_ALL"), variableOf(category), std::string_view("LANG")})
        if (const char* value = std::getenv(std::string(name).c_str());
            value && *value) // NOLINT(concurrency-mt-unsafe)
            return value;
    return {};
}

} // namespace

std::string userLocale(LocaleCategory category) {
    std::string posix(setting(category));
    // "ar_EG.UTF-8@latn": the character set says nothing about the language.
    if (const auto dot = posix.find('.'); dot != std::string::npos)
        posix.erase(dot, posix.find('@', dot) - dot);
    // Tested after the cut, so that "C.UTF-8" counts as "C" too.
    if (posix.empty() || posix == "C" || posix == "POSIX")
        return "en_US_POSIX";
    std::array<char, ULOC_FULLNAME_CAPACITY> canonical{};
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = uloc_canonicalize(posix.c_str(), canonical.data(), canonical.size(), &status);
    // A length equal to the capacity left no room for the ending zero, which ICU reports as a
    // warning and not as a failure.
    if (U_FAILURE(status) || length <= 0 || static_cast<std::size_t>(length) >= canonical.size())
        return "en_US_POSIX";
    return {canonical.data(), static_cast<std::size_t>(length)};
}

} // namespace lyrewave
