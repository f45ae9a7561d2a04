/*
 * Keeps the lists of installed and broken widgets in memory and brings them in line with the
 * widgets folder, while the active identifiers stay in the shared settings and are read again for
 * each question. Loading replaces both lists from a scan and can switch off widgets that have
 * gone. Installing and summarising load first, so they judge by what is on disk. Changes to a
 * widget's content or settings are stored before a notification goes out, so a receiver that reads
 * at once finds the new state.
 */
#include "LyrewaveKit/Widget/Library/WidgetManager.h"

#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Library/FirstWidgetInstallPolicy.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "LyrewaveKit/Widget/Package/StableSort.h"
#include "LyrewaveKit/Widget/Package/WidgetAppCompatibility.h"
#include "LyrewaveKit/Widget/Placement/WidgetActivationReconciler.h"
#include "LyrewaveKit/Widget/Settings/WidgetSettingsManager.h"
#include "Platform/Log/Logger.h"

#include <algorithm>

namespace lyrewave {

namespace {

constexpr Logger logger("LyrewaveKit", "WidgetManager");

namespace Names = LyrewaveDarwinNotification;

/// Straight from the suite: none without one.
std::vector<std::string> storedActiveIds() {
    // The suite is tested first, so that without one the answer is an empty list.
    const auto& defaults = SharedDefaults::shared().defaults();
    return defaults ? SharedDefaults::shared().activeWidgetIds() : std::vector<std::string>();
}

} // namespace

WidgetManager& WidgetManager::shared() {
    // Created on first use and never deleted, so no destructor runs at exit while other code may
    // still hold the reference.
    static auto* const manager = new WidgetManager();
    return *manager;
}

std::vector<std::string> WidgetManager::activeWidgetIds() const {
    return storedActiveIds();
}

// The result follows the order of the installed list, not the order of activation, and an active
// identifier with no installed package is left out.
std::vector<WidgetPackage> WidgetManager::activeWidgets() const {
    const std::vector<std::string> active = activeWidgetIds();
    std::vector<WidgetPackage> widgets;
    for (const WidgetPackage& widget : installed_.get())
        if (std::ranges::find(active, widget.manifest.id) != active.end())
            widgets.push_back(widget);
    return widgets;
}

bool WidgetManager::isActive(const WidgetPackage& widget) const {
    const std::vector<std::string> active = activeWidgetIds();
    return std::ranges::find(active, widget.manifest.id) != active.end();
}

// Works in three steps: look for the folder, scan it and publish both lists, then reconcile the
// active identifiers with what was found.
Task<> WidgetManager::loadWidgets(bool deactivateMissing) {
    WidgetPackageHandler& handler = WidgetPackageHandler::shared();
    const Path directory = handler.widgetsDirectory();
    std::error_code error;
    // The status of the path itself is asked for, so a link counts as present even when its target
    // is gone.
    if (!std::filesystem::exists(std::filesystem::symlink_status(directory, error))) {
        logger.debug("Widgets directory does not exist");
        installed_.set({});
        broken_.set({});
        // Leaves before the reconciliation below, so a missing folder empties the lists but
        // switches no widget off.
        co_return;
    }
    const WidgetScanResult scan = co_await handler.scan(directory, WidgetAppCompatibility::appVersion());
    installed_.set(scan.widgets);
    broken_.set(scan.broken);
    logger.info("Loaded %ld widget(s), %ld broken", scan.widgets.size(), scan.broken.size());
    // Whether the folder could be read is passed along with the identifiers, so that a failed
    // reading can be told from an empty folder.
    for (const std::string& identifier : WidgetActivationReconciler::idsToDeactivate(
             activeWidgetIds(), scan.onDiskIds(), scan.directoryWasRead, deactivateMissing)) {
        logger.notice("Deactivating widget with no bundle on disk: %{public}s", identifier);
        SharedDefaults::shared().deactivateWidget(identifier);
    }
}

Task<> WidgetManager::install(Path from) {
    // A fresh scan comes first, as the two facts the activation policy needs, whether any widget
    // was installed and whether this one was, are taken from the list.
    co_await loadWidgets(true);
    const bool hadNone = installed_.get().empty();
    const WidgetPackage package = co_await WidgetPackageHandler::shared().install(std::move(from));
    // Taken after the installation has finished, as the list may have changed while this task was
    // suspended.
    std::vector<WidgetPackage> widgets = installed_.get();
    const auto existing = std::ranges::find(widgets, package.manifest.id, &WidgetPackage::id);
    const bool wasInstalled = existing != widgets.end();
    if (wasInstalled) {
        *existing = package;
    } else {
        // A new widget is added at the end and sorted in: "Beta" joins "Alpha" and "Clock" between
        // them. Names compare by bytes, so "clock" comes after "Weather"; equal names keep their
        // order, the new one last.
        widgets.push_back(package);
        stableSort(widgets, [](const WidgetPackage& a, const WidgetPackage& b) {
            return a.manifest.name < b.manifest.name;
        });
    }
    installed_.set(std::move(widgets));
    // An update gets an empty activation, so a widget the user switched off stays off.
    const auto activation = FirstWidgetInstallPolicy::activation(hadNone, wasInstalled, package.manifest.id);
    if (activation.enableWidgets)
        SharedDefaults::shared().setWidgetEnabled(true);
    if (activation.activateWidgetId)
        SharedDefaults::shared().activateWidget(*activation.activateWidgetId);
    const std::vector<std::string> active = storedActiveIds();
    // An update writes neither setting above, so this notification is what announces the new
    // content; an inactive widget gets none.
    if (wasInstalled && std::ranges::find(active, package.manifest.id) != active.end())
        DarwinNotificationCenter::shared().post(Names::widgetUpdated(package.manifest.id));
    logger.info("Installed widget: %{public}s", package.manifest.name);
}

Task<> WidgetManager::uninstall(WidgetPackage widget) {
    // Switched off before its files are removed, so the settings do not name a widget that is
    // being deleted. If the removal throws, the widget stays in the list but is inactive.
    SharedDefaults::shared().deactivateWidget(widget.manifest.id);
    co_await WidgetPackageHandler::shared().uninstall(widget.manifest.id);
    std::vector<WidgetPackage> widgets = installed_.get();
    std::erase_if(widgets,
                  [&](const WidgetPackage& entry) { return entry.manifest.id == widget.manifest.id; });
    installed_.set(std::move(widgets));
    logger.info("Uninstalled widget: %{public}s", widget.manifest.name);
}

void WidgetManager::activate(const WidgetPackage& widget) {
    SharedDefaults::shared().activateWidget(widget.manifest.id);
    logger.info("Activated widget: %{public}s", widget.manifest.name);
}

void WidgetManager::deactivate(const WidgetPackage& widget) {
    SharedDefaults::shared().deactivateWidget(widget.manifest.id);
    logger.info("Deactivated widget: %{public}s", widget.manifest.name);
}

void WidgetManager::deactivateAll() {
    // One write of an empty list replaces a deactivation per widget; the master switch is not
    // touched here.
    SharedDefaults::shared().setActiveWidgetIds({});
    logger.info("Deactivated all widgets");
}

Task<std::vector<InstalledWidgetSummary>> WidgetManager::installedWidgetSummaries() {
    // Scans again, so that the versions reported are those on disk, and switches off active
    // widgets that are missing.
    co_await loadWidgets(true);
    std::vector<InstalledWidgetSummary> summaries;
    for (const WidgetPackage& widget : installed_.get())
        summaries.push_back({widget.manifest.id, widget.manifest.version,
                             widget.manifest.permissions.value_or(std::vector<WidgetPermission>())});
    co_return summaries;
}

Task<WidgetSettings> WidgetManager::settings(WidgetPackage widget) {
    co_return co_await WidgetSettingsManager::shared().loadSettings(widget.manifest.id);
}

Task<> WidgetManager::updateSetting(std::string key, WidgetSettingValue value, WidgetPackage widget) {
    co_await WidgetSettingsManager::shared().setValue(std::move(key), std::move(value), widget.manifest.id);
    // Posted only once the value is stored; if storing throws, nothing is announced.
    DarwinNotificationCenter::shared().post(Names::widgetSettingsChanged(widget.manifest.id));
}

Task<> WidgetManager::resetSettings(WidgetPackage widget) {
    // The manifest's setting definitions go along with the identifier. The window state is kept
    // apart, in the shared settings, and is reset next, so that the single notification at the end
    // covers both.
    co_await WidgetSettingsManager::shared().resetSettings(widget.manifest.id, widget.manifest.settings);
    SharedDefaults::shared().resetWidgetWindowState(widget.manifest.id);
    DarwinNotificationCenter::shared().post(Names::widgetReset(widget.manifest.id));
    logger.info("Reset all settings for widget: %{public}s", widget.manifest.name);
}

} // namespace lyrewave
