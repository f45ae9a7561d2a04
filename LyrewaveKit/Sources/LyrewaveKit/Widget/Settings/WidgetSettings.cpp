/*
 * Looks up, stores and converts one widget's settings. A missing key is an ordinary case: lookup
 * gives none, value gives the fallback, and applyingDefaults fills the gap.
 */
#include "LyrewaveKit/Widget/Settings/WidgetSettings.h"

namespace lyrewave {

std::optional<WidgetSettingValue> WidgetSettings::operator[](const std::string& key) const {
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

void WidgetSettings::set(const std::string& key, std::optional<WidgetSettingValue> value) {
    if (value)
        values.insert_or_assign(key, std::move(*value));
    else
        values.erase(key);
}

WidgetSettingValue WidgetSettings::value(const std::string& key, WidgetSettingValue fallback) const {
    // The fallback stands in only for a missing key; a stored value of another kind comes back as
    // it is.
    return (*this)[key].value_or(std::move(fallback));
}

std::map<std::string, WidgetSettingValue>
WidgetSettings::applyingDefaults(const std::optional<WidgetSettingsSchema>& schema,
                                 std::map<std::string, WidgetSettingValue> values) {
    // try_emplace keeps what is there, so of repeated identifiers the first default wins.
    if (schema)
        for (const WidgetSettingDefinition& definition : schema->schema)
            if (definition.defaultValue)
                values.try_emplace(definition.settingId, *definition.defaultValue);
    return values;
}

std::map<std::string, WidgetSettings::PlainValue> WidgetSettings::plainValues() const {
    std::map<std::string, PlainValue> plain;
    // std::visit needs one return type for all payload kinds, so the lambda wraps each in
    // PlainValue.
    for (const auto& [key, value] : values)
        plain.emplace(key,
                      std::visit([](const auto& payload) { return PlainValue(payload); }, value.payload));
    return plain;
}

} // namespace lyrewave
