#pragma once

#include "LyrewaveKit/Widget/Install/RemoteWidgetInstallState.h"
#include "LyrewaveKit/Widget/Install/WidgetArchiveExtractor.h"
#include "LyrewaveKit/Widget/Install/WidgetDownloadClient.h"
#include "LyrewaveKit/Widget/Install/WidgetDownloadExpectation.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallGateway.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallRequest.h"
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"
#include "Platform/Async/Observable.h"
#include "Platform/Async/Task.h"

#include <memory>
#include <optional>
#include <string>

namespace lyrewave {

/// Takes one widget package from its download address to an installed widget: download into a private
/// workspace, the feed's promise when one is given, extraction, validation, comparison with the installed
/// widget and the pinned author key; then the user's review, or at once a safe update when allowed. Lives
/// on the main thread. Failures reach callers only through `state` and the log ("Lyrewave",
/// "WidgetInstall").
///
/// Each run keeps its own workspace, bundle, preview and keys. The fields below show the current run's.
/// `reset` lets go of the current run at once: a run that had not begun installing ends at its next step
/// and deletes its workspace; one that had still pins its key and marks its widget once the install has
/// succeeded. Neither touches `state` again, so a run started after the reset is left alone.
///
/// A run keeps what it needs alive, so the installer may go while one is under way.
class RemoteWidgetInstaller {
public:
    /// A client not given is the registry's value at construction.
    explicit RemoteWidgetInstaller(std::optional<WidgetDownloadClient> download = std::nullopt,
                                   std::optional<WidgetArchiveExtractor> extract = std::nullopt,
                                   std::optional<WidgetInstallGateway> gateway = std::nullopt,
                                   std::optional<WidgetTrustStore> trust = std::nullopt);
    RemoteWidgetInstaller(const RemoteWidgetInstaller&) = delete;
    RemoteWidgetInstaller& operator=(const RemoteWidgetInstaller&) = delete;
    ~RemoteWidgetInstaller();

    [[nodiscard]] const Observable<RemoteWidgetInstallState>& state() const;
    /// The current run's workspace: "lyrpak-install-<UUID>", 0700, in the user's temporary folder.
    [[nodiscard]] const Observable<std::optional<Path>>& workspace() const;
    /// The extracted bundle awaiting install, its preview, the key to pin once it is installed, and the
    /// manifest's own key, which marks the widget as signed.
    [[nodiscard]] const Observable<std::optional<Path>>& pendingLyrpak() const;
    [[nodiscard]] const Observable<std::optional<WidgetInstallPreview>>& pendingPreview() const;
    [[nodiscard]] const Observable<std::optional<std::string>>& pendingAuthorKey() const;
    [[nodiscard]] const Observable<std::optional<std::string>>& pendingSignedBundleKey() const;

    /// Runs until `review`, `installed` or `failed`; ignored (and logged) while a run is downloading,
    /// installing or in review. Never throws. With `allowAutoConfirm`, an update that adds no permission
    /// and keeps the author key installs without review; a first install always goes to review.
    Task<> start(WidgetInstallRequest request, std::optional<WidgetDownloadExpectation> expectation,
                 bool allowAutoConfirm);
    /// Installs the package under review; ignored (and logged) in any other state. Never throws.
    Task<> confirm();
    /// Declines a review, clears an outcome, or lets go of a run under way; then `idle`.
    void reset();

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace lyrewave
