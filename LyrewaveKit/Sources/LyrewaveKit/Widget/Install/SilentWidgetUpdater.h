#pragma once

#include "LyrewaveKit/Widget/Install/RemoteWidgetInstaller.h"
#include "LyrewaveKit/Widget/Install/SilentWidgetUpdateOutcome.h"
#include "LyrewaveKit/Widget/Install/WidgetDownloadExpectation.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallRequest.h"

#include <functional>
#include <memory>
#include <string>

namespace lyrewave {

/// Installs verified updates in the background, one after another, each by a fresh installer that may
/// confirm a safe update itself. An update that needs the user's consent is left undone: its review is
/// declined, and the app may later run a visible install. Lives on the main thread; keeps no history.
class SilentWidgetUpdater {
public:
    using InstallerFactory = std::function<std::shared_ptr<RemoteWidgetInstaller>()>;
    using OutcomeHandler = std::function<void(const SilentWidgetUpdateOutcome&)>;

    /// `makeInstaller` is called once per update.
    explicit SilentWidgetUpdater(InstallerFactory makeInstaller);
    SilentWidgetUpdater(const SilentWidgetUpdater&) = delete;
    SilentWidgetUpdater& operator=(const SilentWidgetUpdater&) = delete;
    ~SilentWidgetUpdater();

    /// Queues the update and starts working through the queue unless that is under way. The outcome
    /// carries `id`, whatever the package says.
    void enqueue(std::string id, WidgetInstallRequest request, WidgetDownloadExpectation expectation);

    /// Called with every outcome, before the next update starts; read afresh each time.
    void setOnOutcome(OutcomeHandler handler);
    [[nodiscard]] const OutcomeHandler& onOutcome() const;

    /// From the first queued update until the queue is found empty. The work keeps what it needs alive,
    /// so the updater may go meanwhile: the queued updates are still installed, and their outcomes told.
    [[nodiscard]] bool isDraining() const;
    [[nodiscard]] std::size_t queuedCount() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace lyrewave
