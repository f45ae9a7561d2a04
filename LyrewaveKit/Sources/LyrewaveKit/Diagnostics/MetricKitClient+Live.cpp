/*
 * Binds the client's four functions to one collection shared by the whole process. Each function
 * captures a plain pointer to it and passes that to a small coroutine, which makes a single call
 * and returns its result. The pointer stays valid in any task because the collection is never
 * deleted.
 */
#include "LyrewaveKit/Diagnostics/DiagnosticsCollection.h"
#include "LyrewaveKit/Diagnostics/MetricKitClient.h"
#include "LyrewaveKit/Family/BuildChannel/ProgramDefaults.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"

namespace lyrewave {
namespace {

// The first call builds the collection, and the language makes that happen once even when threads
// race for it.
DiagnosticsCollection& collection() {
    // Lives for the rest of the process, as the source may deliver until the very end.
    static auto* const shared = new DiagnosticsCollection({.channel = currentBuildChannel(),
                                                           .defaults = programDefaults(),
                                                           .applicationSupport =
                                                               [] {
                                                                   const Path folder = Folders::data();
                                                                   // Runs at each start of collection, not when the
                                                                   // client is made. A throw here ends that start,
                                                                   // which the collection catches and logs.
                                                                   Files::createDirectories(folder);
                                                                   return folder;
                                                               },
                                                           .source = &DiagnosticsSource::shared()});
    return *shared;
}

// Coroutines of their own, taking everything by value: a task may outlive the client value it came from.
Task<DiagnosticsStatus> statusOf(DiagnosticsCollection* shared) {
    co_return shared->currentStatus();
}

Task<std::optional<Path>> exportOf(DiagnosticsCollection* shared) {
    co_return shared->exportDiagnostics();
}

Task<void> enable(DiagnosticsCollection* shared, bool value) {
    // Nothing in the coroutine suspends around this call, so the thread that runs the task also
    // does the file work and any waiting for a delivery to end.
    shared->setCollectionEnabled(value);
    co_return;
}

Task<bool> isEnabled(DiagnosticsCollection* shared) {
    co_return shared->collectionEnabled();
}

} // namespace

// Every client made here shares the same state, so switching collection through one shows in the
// others.
MetricKitClient MetricKitClient::liveValue() {
    DiagnosticsCollection* shared = &collection();
    return {
        .currentStatus = [shared] { return statusOf(shared); },
        .exportDiagnostics = [shared] { return exportOf(shared); },
        .setCollectionEnabled = [shared](bool value) { return enable(shared, value); },
        .collectionEnabled = [shared] { return isEnabled(shared); },
    };
}

} // namespace lyrewave
