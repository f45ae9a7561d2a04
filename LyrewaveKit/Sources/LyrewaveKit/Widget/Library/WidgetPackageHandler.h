#pragma once

#include "LyrewaveKit/Widget/Library/WidgetPackage.h"
#include "Platform/Async/Executor.h"
#include "Platform/Async/Task.h"

#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

class WidgetSettingsManager;

/// Validates widget packages and keeps the installed ones: one folder per identifier in the widgets
/// folder, of which it is the only writer. Calls run one at a time on its own executor. Refusals are
/// `WidgetPackageError`; file-system errors pass as they are.
///
/// An installation is staged in a hidden folder beside the widgets folder, on the same file system, and
/// swapped in whole: a reader of the widgets folder, in any process, sees the old version or the new one,
/// and a crash at any moment leaves the old one intact. No operation follows a link out of the widgets
/// folder or deletes anything outside it.
class WidgetPackageHandler {
public:
    /// Over the widgets folder of the group container, with the process's settings store.
    WidgetPackageHandler();
    [[nodiscard]] static WidgetPackageHandler& shared();

    /// The bundle's manifest once every check passed: the folder and its manifest, the app's minimum,
    /// the identifier, the entry (which must resolve inside the bundle), preview and icon paths, the
    /// signature and the downgrade rule, sizes and settings. Only reads. With no (or no valid) app
    /// version, no minimum is enforced.
    [[nodiscard]] Task<WidgetManifest> validate(Path bundle, std::optional<std::string> appVersion);
    /// Validates the folder with the app's version and copies it in under its identifier, replacing an
    /// installed version whole. The folder itself is only read. Installing a folder by its path and from
    /// it are one operation, so one function serves both.
    [[nodiscard]] Task<WidgetPackage> install(Path from);
    /// Removes a broken folder, its settings and its identifier from the active list. Only a folder
    /// directly inside the widgets folder is accepted: else `invalidIdentifier`.
    Task<> removeBroken(Path folder);
    /// Removes the widget's folder and its settings, leaving the active list, trust and pins alone.
    Task<> uninstall(std::string id);
    Task<> uninstall(WidgetPackage widget) { return uninstall(widget.manifest.id); }
    [[nodiscard]] Task<std::vector<WidgetPackage>> scanInstalledWidgets();
    /// Never throws and changes nothing.
    [[nodiscard]] Task<WidgetScanResult> scan(Path directory, std::optional<std::string> appVersion);
    /// None for an identifier that is no safe folder name, has no folder, or fails validation (logged).
    [[nodiscard]] Task<std::optional<WidgetPackage>> loadWidget(std::string id);
    [[nodiscard]] Task<std::optional<WidgetPackage>> loadWidgetAt(Path folder);

    /// "Widgets" in the group container, else in the data folder's "Lyrewave". Reading it makes nothing.
    [[nodiscard]] Path widgetsDirectory() const;

private:
    WidgetManifest validateNow(const Path& bundle, std::optional<std::string> appVersion) const;
    WidgetScanResult scanNow(const Path& directory, const std::optional<std::string>& appVersion) const;
    void copyAndSwap(const Path& source, const Path& destination) const;

    ExecutorPtr executor_;
};

} // namespace lyrewave
