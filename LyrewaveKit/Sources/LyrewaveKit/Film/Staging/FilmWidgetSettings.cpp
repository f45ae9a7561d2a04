/*
 * Converts settings written as text into typed values and layers them into one map. The settings
 * function starts from the schema's defaults and passes each further entry to apply, which finds
 * the definition, has value convert the text, checks it against the options and only then writes
 * to the map. Nothing is written until every check has passed.
 */
#include "LyrewaveKit/Film/Staging/FilmWidgetSettings.h"

#include "LyrewaveKit/Widget/Settings/WidgetSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <locale.h>

namespace lyrewave::FilmWidgetSettings {

namespace {

// Compares directly because std::isdigit depends on the locale and is undefined for a negative
// char.
bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

std::optional<std::int64_t> integer(std::string_view text) {
    // from_chars takes a "-" but no "+".
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    // Looks at what follows one sign, so a lone "+" fails, and so does "+-5", which would
    // otherwise read as -5 once its plus is stripped below.
    if (digits.empty() || !std::ranges::all_of(digits, isDigit))
        return std::nullopt;
    if (text.front() == '+')
        text.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::optional<double> number(std::string_view text) {
    // strtod skips leading blanks and reads "inf" and "nan", none of which a slider takes.
    if (text.empty() || text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'))
        return std::nullopt;
    // A fixed C locale keeps "." as the decimal separator whatever locale the process runs in. It
    // is created once and kept.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr);
    // A string_view need not end in a null character, which strtod_l relies on.
    const std::string terminated(text);
    char* end = nullptr;
    const double value = ::strtod_l(terminated.c_str(), &end, c);
    // The whole text must be consumed, so "5px" fails. "1e999" overflows to infinity and fails the
    // second test. An empty text would pass with 0, which is why it is refused at the start.
    if (end != terminated.c_str() + terminated.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

const std::map<std::string, std::map<std::string, std::string>>& overrides() {
    static const std::map<std::string, std::map<std::string, std::string>> table = {
        {"Activity", {{"source", "history"}}},
    };
    return table;
}

std::optional<WidgetSettingValue> value(std::string_view text, WidgetSettingType type) {
    switch (type) {
    case WidgetSettingType::checkbox:
        if (text == "true")
            return WidgetSettingValue{true};
        if (text == "false")
            return WidgetSettingValue{false};
        return std::nullopt;
    case WidgetSettingType::slider:
        if (const auto whole = integer(text))
            return WidgetSettingValue{*whole};
        // Also reached by integers that overflow: "9223372036854775808" is one past the 64-bit
        // range and is read as a double. Likewise "1" is an integer but "1.0" a double.
        if (const auto real = number(text))
            return WidgetSettingValue{*real};
        return std::nullopt;
    case WidgetSettingType::color:
    case WidgetSettingType::radio:
    case WidgetSettingType::select:
    case WidgetSettingType::text:
        return WidgetSettingValue{std::string(text)};
    }
    return std::nullopt;
}

bool apply(const std::string& settingId, std::string_view text, Values& to,
           const std::optional<WidgetSettingsSchema>& schema) {
    if (!schema)
        return false;
    const auto definition = std::ranges::find(schema->schema, settingId, &WidgetSettingDefinition::settingId);
    if (definition == schema->schema.end())
        return false;
    auto converted = value(text, definition->type);
    if (!converted)
        return false;
    // Options are compared with the text as written, not with the converted value, so a slider's
    // "1.0" does not match an option "1".
    if (definition->options && !definition->options->empty() &&
        std::ranges::find(*definition->options, text, &WidgetSettingOption::value) ==
            definition->options->end())
        return false;
    to.insert_or_assign(settingId, std::move(*converted));
    return true;
}

Values settings(const FilmWidgetPlacement& placement, const std::optional<WidgetSettingsSchema>& schema) {
    Values values = WidgetSettings::applyingDefaults(schema, {});
    // The order of these calls is the precedence, as each stored value replaces the earlier one.
    // Their results are ignored on purpose: a refused text leaves the value from the layer before.
    apply("theme", rawValue(placement.appearance), values, schema);
    if (const auto found = overrides().find(placement.bundle); found != overrides().end())
        for (const auto& [id, text] : found->second)
            apply(id, text, values, schema);
    for (const auto& [id, text] : placement.settings)
        apply(id, text, values, schema);
    return values;
}

} // namespace lyrewave::FilmWidgetSettings
