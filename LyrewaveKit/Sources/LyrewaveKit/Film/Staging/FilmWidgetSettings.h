#pragma once

#include "LyrewaveKit/Film/Direction/FilmScriptValues.h"
#include "LyrewaveKit/Widget/Package/WidgetSettingValue.h"
#include "LyrewaveKit/Widget/Package/WidgetSettingsSchema.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

/// The settings that a widget runs with in a take: its schema's defaults, then the placement's
/// appearance as "theme", then the film's own overrides for its bundle, then the placement's settings.
/// A setting that the schema does not define, or a text that does not fit its definition, is left out.
namespace lyrewave::FilmWidgetSettings {

using Values = std::map<std::string, WidgetSettingValue>;

/// Bundle to setting id to text.
[[nodiscard]] const std::map<std::string, std::map<std::string, std::string>>& overrides();

/// Empty without a schema, whatever the placement holds.
[[nodiscard]] Values settings(const FilmWidgetPlacement& placement,
                              const std::optional<WidgetSettingsSchema>& schema);

/// Stores the text converted for the first definition of `settingId`, replacing an earlier value, when
/// it converts and, where the definition lists options, equals one of their values. Bounds and steps play
/// no part. Whether it stored.
bool apply(const std::string& settingId, std::string_view text, Values& to,
           const std::optional<WidgetSettingsSchema>& schema);

/// A checkbox takes exactly "true" or "false"; a slider an integer (an optional sign and ASCII digits
/// within 64 bits) or else a finite number as the C locale reads it, with no blank before or after; the
/// other types take any text.
[[nodiscard]] std::optional<WidgetSettingValue> value(std::string_view text, WidgetSettingType type);

} // namespace lyrewave::FilmWidgetSettings
