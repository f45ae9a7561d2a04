/*
 * Checks what must happen to a running widget when its bundle changes on disk. The plan is chosen
 * by comparing the updated manifest with the running one: a difference in a defining field
 * recreates the window, other differences reload the content, and without a running manifest there
 * is nothing to do. Both tables change one field at a time, so a failure names the field that was
 * sorted wrongly.
 */
#include "LyrewaveKit/Widget/Gates/WidgetBundleReloadPlan.h"

#include <gmock/gmock.h>

#include <functional>

namespace lyrewave::test {
namespace {

// Returns a new manifest at each call, so a change made for one row can't leak into the next. It
// holds two different permissions because the reordering row swaps the first with the last, which
// would change nothing in a list of one.
WidgetManifest running() {
    WidgetManifest manifest;
    manifest.manifestVersion = 1;
    manifest.id = "pl.example.clock";
    manifest.name = "Clock";
    manifest.version = "1.0.0";
    manifest.entry = "index.html";
    manifest.defaultSize = {300, 200};
    manifest.permissions = {{WidgetPermission::artwork, WidgetPermission::playbackControl}};
    return manifest;
}

TEST(WidgetBundleReloadPlan, RecreatesTheWindowOnlyForWhatDefinesIt) {
    using enum WidgetBundleReloadPlan;
    // Fields that can differ while the window stays. A new manifest field belongs in this table or
    // in the one below, depending on whether an existing window can take it over.
    const std::pair<const char*, std::function<void(WidgetManifest&)>> changes[] = {
        {"name", [](WidgetManifest& m) { m.name = "Other"; }},
        {"description", [](WidgetManifest& m) { m.description = "Tells the time"; }},
        {"author", [](WidgetManifest& m) { m.author = "Someone"; }},
        {"homepage", [](WidgetManifest& m) { m.homepage = WidgetWebAddress{"https://example.com"}; }},
        {"license", [](WidgetManifest& m) { m.license = "MIT"; }},
        {"app version", [](WidgetManifest& m) { m.minLyrewaveVersion = "2.0"; }},
        {"hit testing", [](WidgetManifest& m) { m.hitTesting = WidgetHitTestingMode::regions; }},
        {"preview", [](WidgetManifest& m) { m.preview = "preview.png"; }},
        {"icon", [](WidgetManifest& m) { m.icon = "icon.png"; }},
    };
    for (const auto& [name, change] : changes) {
        WidgetManifest updated = running();
        change(updated);
        // The updated manifest goes first and the running one second. The order matters, as only
        // the second may be missing.
        EXPECT_EQ(widgetBundleReloadPlan(updated, running()), reloadContent) << name;
    }

    // One difference is enough, however small: the height goes from 200 to 201. Optional fields
    // count as changed when they go from unset to set, even to an empty schema, and permissions
    // are compared in order, so the same two the other way round also recreate the window.
    const std::pair<const char*, std::function<void(WidgetManifest&)>> defining[] = {
        {"id", [](WidgetManifest& m) { m.id = "pl.example.other"; }},
        {"manifest version", [](WidgetManifest& m) { m.manifestVersion = 2; }},
        {"version", [](WidgetManifest& m) { m.version = "1.0.1"; }},
        {"entry", [](WidgetManifest& m) { m.entry = "main.html"; }},
        {"default size", [](WidgetManifest& m) { m.defaultSize.height = 201; }},
        {"minimum size", [](WidgetManifest& m) { m.minSize = WidgetSize{100, 100}; }},
        {"maximum size", [](WidgetManifest& m) { m.maxSize = WidgetSize{900, 900}; }},
        {"resizable", [](WidgetManifest& m) { m.resizable = true; }},
        {"pointer tracking", [](WidgetManifest& m) { m.pointerTracking = false; }},
        {"always visible", [](WidgetManifest& m) { m.alwaysVisible = true; }},
        {"no playback", [](WidgetManifest& m) { m.supportsNoPlayback = true; }},
        {"motion artwork", [](WidgetManifest& m) { m.supportsMotionArtwork = true; }},
        {"card", [](WidgetManifest& m) { m.card = true; }},
        {"a permission more", [](WidgetManifest& m) { m.permissions->push_back(WidgetPermission::love); }},
        {"the permissions reordered",
         [](WidgetManifest& m) { std::swap(m.permissions->front(), m.permissions->back()); }},
        {"no permissions", [](WidgetManifest& m) { m.permissions.reset(); }},
        {"settings", [](WidgetManifest& m) { m.settings = WidgetSettingsSchema{}; }},
        {"author key", [](WidgetManifest& m) { m.authorPublicKey = "key"; }},
    };
    for (const auto& [name, change] : defining) {
        WidgetManifest updated = running();
        change(updated);
        EXPECT_EQ(widgetBundleReloadPlan(updated, running()), recreate) << name;
        // With no manifest running, even a defining change gives none, so the missing manifest is
        // decided before the fields are compared.
        EXPECT_EQ(widgetBundleReloadPlan(updated, std::nullopt), none) << name;
    }
    // Equal manifests still reload the content, because the page's files may have changed without
    // the manifest.
    EXPECT_EQ(widgetBundleReloadPlan(running(), running()), reloadContent);
}

} // namespace
} // namespace lyrewave::test
