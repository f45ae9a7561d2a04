/*
 * Ties the process's start and end to the coordinator, and handles SIGTERM apart from it: that
 * path logs, then dies without touching the coordinator.
 */
#include "AddOnApp.h"

#include "AddOnKit/Log/AddOnLog.h"
#include "Lyrewave_Lock_Screen/Launch/AddOnLaunch.h"
#include "Platform/Signals/SignalSource.h"

#include <csignal>
#include <memory>
#include <mutex>

namespace lyrewave {
namespace {

/// The one process-wide slot for the source; installing another releases the one held before.
std::mutex sourceMutex;
std::unique_ptr<SignalSource> sigtermSource;

void receivedSIGTERM() {
    {
        const std::scoped_lock lock(sourceMutex);
        if (sigtermSource)
            sigtermSource->cancel();
    }
    AddOnLog::logger("app").notice("received SIGTERM; quitting");
    // The default action must be back before the raise, or the signal would come to this handler
    // again instead of ending the process.
    SignalSource::restoreDefault(SIGTERM);
    std::raise(SIGTERM);
}

} // namespace

void AddOnApp::installSIGTERMHandler() {
    auto source = std::make_unique<SignalSource>(SIGTERM, receivedSIGTERM);
    std::unique_ptr<SignalSource> previous;
    const std::scoped_lock lock(sourceMutex);
    // `previous` is declared before the lock, so the old source is destroyed after the mutex is
    // released.
    previous = std::exchange(sigtermSource, std::move(source));
}

void AddOnApp::applicationDidFinishLaunching() {
    AddOnLaunch::run([this] { coordinator_.launch(); });
}

void AddOnApp::applicationWillTerminate() {
    coordinator_.prepareForTermination();
}

} // namespace lyrewave
