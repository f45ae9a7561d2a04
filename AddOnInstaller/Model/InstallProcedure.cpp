#include "AddOnInstaller/Model/AppLocations.h"
#include "AddOnInstaller/Model/InstallerLog.h"
#include "AddOnInstaller/Model/InstallerModel.h"
#include "AddOnShared/AddOnSignals.h"
#include "Platform/Base/UUID.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

// The install: every failure ends in `fail`, after the undoing that the outcome of its step calls for.
// Where a step of that undoing fails, its error is the one reported.

namespace lyrewave {
namespace {

/// Runs an operation that can fail, and gives its error, or nothing.
std::exception_ptr attempt(const auto& operation) {
    try {
        operation();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

Task<> InstallerModel::performInstall() {
    const Path backupURL = installURL_.parent_path() / (std::string(backupPrefix) + UUID::random().text());

    fileWork_ = spawn(mainExecutor(),
                      [clients = clients_, source = embeddedAddOn_, staged = temporaryURL_]() -> Task<> {
                          co_await clients.copy(source, staged);
                          clients.removeQuarantine(staged);
                      });
    std::exception_ptr copyError;
    try {
        co_await *fileWork_;
    } catch (...) {
        copyError = std::current_exception();
    }
    fileWork_.reset();
    if (copyError) {
        removeTemporaryCopy();
        fail(copyError);
        co_return;
    }

    const std::size_t runningCount = clients_.runningPIDs().size();
    std::exception_ptr stopError;
    try {
        co_await stopRunningAddOns();
    } catch (...) {
        stopError = std::current_exception();
    }
    if (stopError) {
        removeTemporaryCopy();
        fail(stopError);
        co_return;
    }

    const bool hadPrevious = clients_.exists(installURL_);
    if (hadPrevious) {
        if (const auto error = attempt([&] { clients_.rename(installURL_, backupURL); })) {
            removeTemporaryCopy();
            if (runningCount != 0)
                co_await relaunchAndReport(error);
            else
                fail(error);
            co_return;
        }
    }

    if (const auto error = attempt([&] { clients_.rename(temporaryURL_, installURL_); })) {
        removeTemporaryCopy();
        co_await putBackAndReport(error, backupURL, hadPrevious, runningCount);
        co_return;
    }

    const InstallerClients::Restore restorePreferences = clients_.preparePreferences();
    std::exception_ptr launchError;
    try {
        co_await clients_.launch(installURL_, {std::string(AddOnSignals::installedArgument)});
    } catch (...) {
        launchError = std::current_exception();
    }
    if (launchError) {
        restorePreferences();
        if (const auto error = attempt([&] { clients_.removeItem(installURL_); }))
            fail(error);
        else
            co_await putBackAndReport(launchError, backupURL, hadPrevious, runningCount);
        co_return;
    }

    if (hadPrevious) {
        try {
            co_await clients_.moveToTrash(backupURL);
        } catch (const std::exception& error) {
            installerLog.error("couldn't clean backup: %s", error);
        }
    }
    co_await moveOtherCopiesToTrash();

    installerLog.notice("installed and started");
    state_.set(InstallerStates::Done{});
    clients_.playSound();
}

Task<> InstallerModel::putBackAndReport(std::exception_ptr error, Path backupURL, bool hadPrevious,
                                        std::size_t runningCount) {
    if (hadPrevious) {
        if (const auto undoError = attempt([&] { clients_.rename(backupURL, installURL_); }))
            fail(undoError);
        else
            co_await relaunchAndReport(error);
    } else if (runningCount != 0) {
        co_await relaunchAndReport(error);
    } else {
        fail(error);
    }
}

Task<> InstallerModel::relaunchAndReport(std::exception_ptr error) {
    if (clients_.exists(installURL_)) {
        std::exception_ptr launchError;
        try {
            co_await clients_.launch(installURL_, {});
        } catch (...) {
            launchError = std::current_exception();
        }
        if (launchError) {
            fail(launchError);
            co_return;
        }
    }
    fail(error);
}

Task<> InstallerModel::stopRunningAddOns() {
    if (clients_.runningPIDs().empty())
        co_return;
    clients_.postQuit();

    Clock& clock = clients_.clock;
    try {
        for (Duration waited{}; waited < quitTimeout; waited += pollInterval) {
            co_await clock.sleep(pollInterval);
            if (clients_.runningPIDs().empty())
                co_return;
        }
    } catch (...) {
        // Only cancellation ends a sleep early; the stop goes on with SIGTERM.
    }

    for (const std::int32_t pid : clients_.runningPIDs()) {
        installerLog.notice("add-on %d didn't quit; sending SIGTERM", pid);
        try {
            clients_.signal(pid);
        } catch (const std::system_error& error) {
            // It exited between the listing and the signal: that is the quit that was asked for.
            if (error.code() != std::errc::no_such_process)
                throw;
        }
    }

    if (clients_.runningPIDs().empty())
        co_return;
    for (Duration waited{}; waited < quitTimeout; waited += pollInterval) {
        co_await clock.sleep(pollInterval);
        if (clients_.runningPIDs().empty())
            co_return;
    }
    if (!clients_.runningPIDs().empty())
        throw std::runtime_error(std::string(stopFailedMessage));
}

Task<> InstallerModel::moveOtherCopiesToTrash() {
    for (const Path& copy : clients_.otherCopies()) {
        if (!AppLocations::isInApplications(copy, home_))
            continue;
        try {
            co_await clients_.moveToTrash(copy);
            installerLog.notice("moved another copy to the Trash: %{private}s", copy.string());
        } catch (const std::exception& error) {
            installerLog.error("couldn't move another copy to the Trash: %s", error);
        }
    }
}

} // namespace lyrewave
