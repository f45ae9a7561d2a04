/*
 * Compares the manifest of an updated bundle with the one its open window runs on, and so picks
 * the cheapest step that still shows the update.
 */
#include "LyrewaveKit/Widget/Gates/WidgetBundleReloadPlan.h"

#include <tuple>

namespace lyrewave {
namespace {

/// The fields that define a window.
auto windowDefiningFields(const WidgetManifest& manifest) {
    // The tuple holds references, so it must not outlive the manifest. A manifest field left out
    // here leads to a content reload when it changes, never to a new window.
    return std::tie(manifest.id, manifest.manifestVersion, manifest.version, manifest.entry,
                    manifest.defaultSize, manifest.minSize, manifest.maxSize, manifest.resizable,
                    manifest.pointerTracking, manifest.alwaysVisible, manifest.supportsNoPlayback,
                    manifest.supportsMotionArtwork, manifest.card, manifest.permissions, manifest.settings,
                    manifest.authorPublicKey);
}

} // namespace

WidgetBundleReloadPlan widgetBundleReloadPlan(const WidgetManifest& updated,
                                              const std::optional<WidgetManifest>& running) {
    if (!running)
        return WidgetBundleReloadPlan::none;
    return windowDefiningFields(updated) == windowDefiningFields(*running)
               ? WidgetBundleReloadPlan::reloadContent
               : WidgetBundleReloadPlan::recreate;
}

} // namespace lyrewave
