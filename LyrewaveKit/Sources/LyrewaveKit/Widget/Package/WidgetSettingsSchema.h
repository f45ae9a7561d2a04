#pragma once

#include "LyrewaveKit/Widget/Package/WidgetSettingValue.h"
#include "Platform/Base/Enum.h"

#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// The kind of control that a setting is shown with.
enum class WidgetSettingType { checkbox, slider, color, radio, select, text };

constexpr auto casesOf(WidgetSettingType) {
    using enum WidgetSettingType;
    return namedCases<WidgetSettingType>({{checkbox, "checkbox"},
                                          {slider, "slider"},
                                          {color, "color"},
                                          {radio, "radio"},
                                          {select, "select"},
                                          {text, "text"}});
}

/// One choice of a radio group or a select list; its identity is its value.
struct WidgetSettingOption {
    std::string value;
    std::string label;

    static void codingFields(auto& field, auto& self) {
        field("value", self.value);
        field("label", self.label);
    }

    bool operator==(const WidgetSettingOption&) const = default;
};

/// One setting that a widget declares. Decoding checks kinds and spellings only; how the keys relate
/// (bounds, options) is the package validation's.
struct WidgetSettingDefinition {
    std::string settingId;
    WidgetSettingType type = WidgetSettingType::checkbox;
    std::string label;
    std::optional<WidgetSettingValue> defaultValue;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> step;
    std::optional<std::vector<WidgetSettingOption>> options;
    std::optional<std::string> placeholder;

    static void codingFields(auto& field, auto& self) {
        field("id", self.settingId);
        field("type", self.type);
        field("label", self.label);
        field("default", self.defaultValue);
        field("min", self.min);
        field("max", self.max);
        field("step", self.step);
        field("options", self.options);
        field("placeholder", self.placeholder);
    }

    bool operator==(const WidgetSettingDefinition&) const = default;
};

/// A widget's settings as its manifest declares them, in the order written.
struct WidgetSettingsSchema {
    std::vector<WidgetSettingDefinition> schema;

    static void codingFields(auto& field, auto& self) { field("schema", self.schema); }

    bool operator==(const WidgetSettingsSchema&) const = default;
};

} // namespace lyrewave
