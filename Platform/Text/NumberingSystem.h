#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// The digits in which a locale writes numbers: "latn" for 0 to 9, "arab" for Arabic-Indic digits,
/// "deva" for Devanagari and so on. A value; safe to use from any thread.
class NumberingSystem {
public:
    /// The user's, from the locale that the environment sets for numbers (LC_ALL, LC_NUMERIC, LANG):
    /// LANG=ar_EG.UTF-8 gives Arabic-Indic digits. Read anew at each call.
    [[nodiscard]] static NumberingSystem user();
    /// For an ICU locale such as "ar_EG" or "en_US@numbers=deva"; an unknown one has Latin digits.
    [[nodiscard]] static NumberingSystem ofLocale(std::string_view locale);

    /// ICU's and CLDR's name of the system, such as "latn".
    [[nodiscard]] const std::string& identifier() const { return identifier_; }
    [[nodiscard]] bool isLatin() const { return identifier_ == "latn"; }

    /// The integer in these digits, at least `minimumDigits` of them with leading zeros, without
    /// grouping: 1234 with two digits is "١٢٣٤" in Arabic-Indic. A negative one begins with the locale's
    /// minus sign. Nothing when the locale's formatter gives no text.
    [[nodiscard]] std::optional<std::string> integer(std::int64_t value, int minimumDigits = 1) const;

private:
    NumberingSystem(std::string locale, std::string identifier)
        : locale_(std::move(locale)), identifier_(std::move(identifier)) {}

    std::string locale_;
    std::string identifier_;
};

} // namespace lyrewave
