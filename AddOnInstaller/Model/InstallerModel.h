#pragma once

#include "AddOnInstaller/Model/InstallerClients.h"
#include "AddOnInstaller/Model/InstallerState.h"
#include "Platform/Async/Observable.h"
#include "Platform/Async/Spawn.h"

#include <exception>
#include <optional>
#include <string_view>

namespace lyrewave {

/// The installer's state machine and its install procedure: it stages a copy of the carried add-on
/// beside the installed one, stops the running add-ons, swaps the copy in with a backup, starts it and
/// cleans up, undoing what it must when a step fails.
///
/// Confined to the main executor; it reaches the system only through its clients. Nothing cancels an
/// install: the program waits for it before it quits (`waitForPendingWork`).
class InstallerModel {
public:
    static constexpr std::string_view temporaryName = "Lyrewave Lock Screen.installing";
    static constexpr std::string_view backupPrefix = "Lyrewave Lock Screen.backup-";
    static constexpr Duration quitTimeout = 5s;
    static constexpr Duration pollInterval = 500ms;
    static constexpr Duration terminationTimeout = 30s;
    /// The main app's lock-screen settings.
    static constexpr std::string_view settingsURL = "lyrewave://settings/LockScreen";
    /// The main app's product page; a build setting.
    static const std::string_view appStoreURL;
    /// What a stop that did not succeed reports.
    static constexpr std::string_view stopFailedMessage = "Installation failed";

    InstallerModel(InstallerClients clients, Path home, Path embeddedAddOn);
    InstallerModel(const InstallerModel&) = delete;
    InstallerModel& operator=(const InstallerModel&) = delete;

    [[nodiscard]] const Observable<InstallerState>& state() const { return state_; }
    [[nodiscard]] const Path& installURL() const { return installURL_; }
    [[nodiscard]] const Path& temporaryURL() const { return temporaryURL_; }

    /// Removes a staged copy left behind and offers the install. Does nothing while one is under way.
    void check();

    /// Starts an install, unless one is under way; then the handle is of a task that does nothing.
    TaskHandle<> install();

    void openAppStore();
    /// Opens the main app's lock-screen settings, then asks the application to end.
    void finish();
    void quit();

    /// Returns once an install under way has ended, or after `terminationTimeout`, and in either case once
    /// the copy of the add-on has been written to its end.
    Task<> waitForPendingWork();

private:
    Task<> performInstall();
    Task<> stopRunningAddOns();
    Task<> moveOtherCopiesToTrash();
    /// After the new copy did not get into place or did not start: moves the backup back where there was
    /// a previous copy and relaunches, as also when add-ons ran, reporting `error` unless a step of that
    /// fails, whose error is then reported instead.
    Task<> putBackAndReport(std::exception_ptr error, Path backupURL, bool hadPrevious,
                            std::size_t runningCount);
    /// Starts what stands at the install location, without arguments, and fails with `error` unless that
    /// launch fails, whose error is then reported instead.
    Task<> relaunchAndReport(std::exception_ptr error);
    void removeTemporaryCopy();
    void fail(const std::exception_ptr& error);

    InstallerClients clients_;
    Path home_;
    Path embeddedAddOn_;
    Path installURL_;
    Path temporaryURL_;
    Observable<InstallerState> state_{InstallerStates::Checking{}};
    std::optional<TaskHandle<>> fileWork_;
    std::optional<TaskHandle<>> operationTask_;
};

} // namespace lyrewave
