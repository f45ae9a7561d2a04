#pragma once

#include "LyrewaveKit/Widget/Library/InstalledWidgetSummary.h"
#include "LyrewaveKit/Widget/Library/WidgetPackage.h"
#include "LyrewaveKit/Widget/Settings/WidgetSettings.h"
#include "Platform/Async/Observable.h"
#include "Platform/Async/Task.h"

#include <string>
#include <vector>

namespace lyrewave {

/// The library of installed widgets as the main app shows and edits it. Lives on the main thread. It owns
/// no files: the widgets folder goes through the package handler, settings through the settings store,
/// and which widgets are on through the shared defaults, which are read afresh for every question and post
/// their own notifications. The manager posts the per-widget ones: updated, settings changed, reset.
class WidgetManager {
public:
    WidgetManager() = default;
    [[nodiscard]] static WidgetManager& shared();

    /// Tell their observers only of a real change.
    [[nodiscard]] const Observable<std::vector<WidgetPackage>>& installedWidgets() const {
        return installed_;
    }
    [[nodiscard]] const Observable<std::vector<BrokenWidget>>& brokenWidgets() const { return broken_; }

    /// The shared list, in the order the widgets were switched on.
    [[nodiscard]] std::vector<std::string> activeWidgetIds() const;
    [[nodiscard]] std::vector<WidgetPackage> activeWidgets() const;
    [[nodiscard]] bool isActive(const WidgetPackage& widget) const;

    /// Reads the widgets folder; with `deactivateMissing`, switches off active identifiers that have no
    /// folder, but only when the folder was listed.
    Task<> loadWidgets(bool deactivateMissing);
    /// Installs the bundle folder; a new widget is switched on, and the master switch too for the first
    /// one; an update of an active widget is announced. Throws what the package handler throws.
    Task<> install(Path from);
    /// Switches the widget off first, so that a failed removal still leaves it off.
    Task<> uninstall(WidgetPackage widget);
    void activate(const WidgetPackage& widget);
    void deactivate(const WidgetPackage& widget);
    void deactivateAll();
    /// After a fresh load.
    [[nodiscard]] Task<std::vector<InstalledWidgetSummary>> installedWidgetSummaries();

    /// As stored, without the schema's defaults.
    [[nodiscard]] Task<WidgetSettings> settings(WidgetPackage widget);
    Task<> updateSetting(std::string key, WidgetSettingValue value, WidgetPackage widget);
    /// The schema's defaults, then the widget's presentation state in the shared defaults, then the notice.
    Task<> resetSettings(WidgetPackage widget);

private:
    Observable<std::vector<WidgetPackage>> installed_;
    Observable<std::vector<BrokenWidget>> broken_;
};

} // namespace lyrewave
