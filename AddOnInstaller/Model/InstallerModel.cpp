#include "AddOnInstaller/Model/InstallerModel.h"

#include "AddOnInstaller/Model/InstallerLog.h"
#include "AddOnShared/AddOnInstallLocation.h"

#include <fmt/core.h>

#ifndef LYREWAVE_APP_STORE_URL
#error "The build sets the main app's product page."
#endif

namespace lyrewave {

const std::string_view InstallerModel::appStoreURL = LYREWAVE_APP_STORE_URL;

InstallerModel::InstallerModel(InstallerClients clients, Path home, Path embeddedAddOn)
    : clients_(std::move(clients)),
      home_(std::move(home)),
      embeddedAddOn_(std::move(embeddedAddOn)),
      installURL_(AddOnInstallLocation::appURL(home_)),
      temporaryURL_(AddOnInstallLocation::supportDirectory(home_) / temporaryName) {}

void InstallerModel::check() {
    if (operationTask_ || std::holds_alternative<InstallerStates::Installing>(state_.get()))
        return;
    state_.set(InstallerStates::Checking{});
    if (clients_.exists(temporaryURL_))
        removeTemporaryCopy();
    state_.set(InstallerStates::ReadyToInstall{});
}

TaskHandle<> InstallerModel::install() {
    if (operationTask_ || std::holds_alternative<InstallerStates::Installing>(state_.get()))
        return spawn(mainExecutor(), [] {});
    state_.set(InstallerStates::Installing{});
    operationTask_ = spawn(mainExecutor(), [this]() -> Task<> {
        // The procedure reports its own failures; the operation only keeps the books.
        std::exception_ptr error;
        try {
            co_await performInstall();
        } catch (...) {
            error = std::current_exception();
        }
        operationTask_.reset();
        if (error)
            std::rethrow_exception(error);
    });
    return *operationTask_;
}

void InstallerModel::openAppStore() {
    clients_.open(std::string(appStoreURL));
}

void InstallerModel::finish() {
    clients_.open(std::string(settingsURL));
    clients_.close();
}

void InstallerModel::quit() {
    clients_.close();
}

Task<> InstallerModel::waitForPendingWork() {
    if (operationTask_) {
        installerLog.notice("waiting for the install under way before quitting");
        const Continuation<bool> first;
        // Scoped, so that a quit that is cancelled leaves neither behind.
        const ScopedTask ended = spawn(mainExecutor(), [task = *operationTask_, first]() -> Task<> {
            try {
                co_await task;
            } catch (...) {
                // Only its end matters here.
            }
            first.resume(true);
        });
        const ScopedTask timedOut = spawn(mainExecutor(), [clock = clients_.clock, first]() -> Task<> {
            try {
                co_await clock.get().sleep(terminationTimeout);
            } catch (...) {
                // A sleep cut short gives up as well.
            }
            first.resume(false);
        });
        const bool hasEnded = co_await first;
        if (!hasEnded)
            installerLog.error(
                "the install is still under way after %{public}s; quitting anyway",
                fmt::format("{} seconds",
                            std::chrono::duration_cast<std::chrono::seconds>(terminationTimeout).count()));
    }
    if (fileWork_) {
        try {
            co_await *fileWork_;
        } catch (...) {
            // The install reports it.
        }
    }
}

void InstallerModel::removeTemporaryCopy() {
    try {
        clients_.removeItem(temporaryURL_);
    } catch (const std::exception& error) {
        installerLog.error("couldn't remove the temporary copy: %s", error);
    }
}

void InstallerModel::fail(const std::exception_ptr& error) {
    std::string message = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        installerLog.error("failed: %s", known);
        message = known.what();
    } catch (...) {
        installerLog.error("failed: %{public}s", message);
    }
    state_.set(InstallerStates::Failed{std::move(message)});
}

} // namespace lyrewave
