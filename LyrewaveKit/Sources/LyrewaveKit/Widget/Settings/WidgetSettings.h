#pragma once

#include "LyrewaveKit/Widget/Package/WidgetSettingValue.h"
#include "LyrewaveKit/Widget/Package/WidgetSettingsSchema.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace lyrewave {

/// The values that the user chose for one widget's settings, by setting identifier. Nothing checks them
/// against the widget's schema.
struct WidgetSettings {
    std::map<std::string, WidgetSettingValue> values;

    [[nodiscard]] std::optional<WidgetSettingValue> operator[](const std::string& key) const;
    /// Stores the value, or removes the key for none.
    void set(const std::string& key, std::optional<WidgetSettingValue> value);
    [[nodiscard]] WidgetSettingValue value(const std::string& key, WidgetSettingValue fallback) const;

    /// The values with each schema default added whose identifier is not yet a key, in schema order: a
    /// stored value, of whatever kind, is never replaced, and nothing is removed.
    [[nodiscard]] static std::map<std::string, WidgetSettingValue>
    applyingDefaults(const std::optional<WidgetSettingsSchema>& schema,
                     std::map<std::string, WidgetSettingValue> values);

    using PlainValue = std::variant<bool, std::int64_t, double, std::string>;
    [[nodiscard]] std::map<std::string, PlainValue> plainValues() const;

    static void codingFields(auto& field, auto& self) { field("values", self.values); }

    bool operator==(const WidgetSettings&) const = default;
};

} // namespace lyrewave
