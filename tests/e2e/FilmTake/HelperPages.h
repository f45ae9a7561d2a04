#pragma once

#include "LyrewaveKit/Widget/Package/WidgetSettingsSchema.h"

#include <optional>
#include <string>
#include <string_view>

/// The test widget helper's own small pages, one kind a bundle, and the settings that each declares.
/// Each page defines `render`, which the helper calls whenever it delivers `Lyrewave.state` and
/// `Lyrewave.settings`, and `filmReport`, what it shows.
namespace lyrewave::HelperPages {

[[nodiscard]] std::optional<WidgetSettingsSchema> schema(std::string_view bundle);
[[nodiscard]] std::string html(std::string_view bundle);

} // namespace lyrewave::HelperPages
