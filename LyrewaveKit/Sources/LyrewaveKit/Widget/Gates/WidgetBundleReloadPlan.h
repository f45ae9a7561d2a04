#pragma once

#include "LyrewaveKit/Widget/Package/WidgetManifest.h"

#include <optional>

namespace lyrewave {

/// What an updated bundle needs of the window that is open for it.
enum class WidgetBundleReloadPlan {
    none,
    /// Reload the page in the window.
    reloadContent,
    /// Close the window and build a new one.
    recreate,
};

/// Nothing without an open window; a new window when any of the fields that define one changed (the id,
/// versions, entry, sizes, resizability, pointer tracking, visibility flags, motion artwork, card, the
/// permissions in their order, the settings schema, the author's key); otherwise a reload of the content,
/// as for a new name, description, icon, preview, hit-testing mode or minimum app version.
[[nodiscard]] WidgetBundleReloadPlan widgetBundleReloadPlan(const WidgetManifest& updated,
                                                            const std::optional<WidgetManifest>& running);

} // namespace lyrewave
