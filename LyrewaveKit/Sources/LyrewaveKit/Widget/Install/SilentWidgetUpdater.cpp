#include "LyrewaveKit/Widget/Install/SilentWidgetUpdater.h"

#include "Platform/Async/Spawn.h"
#include "Platform/Log/Logger.h"

#include <deque>

namespace lyrewave {

namespace {

constexpr Logger logger("Lyrewave", "WidgetInstall");

} // namespace

/// What the updater and its drain share. The drain holds the core and the core holds the drain, so the
/// installs go on to the end of the queue after the updater has gone, as they must, and the core goes
/// with its drain's end.
struct SilentWidgetUpdater::Core : std::enable_shared_from_this<Core> {
    struct Job {
        std::string id;
        WidgetInstallRequest request;
        WidgetDownloadExpectation expectation;
    };

    explicit Core(InstallerFactory factory) : makeInstaller(std::move(factory)) {}

    void startDraining() {
        isDraining = true;
        draining = spawn(mainExecutor(), [core = shared_from_this()] { return core->drain(); });
    }

    const InstallerFactory makeInstaller;
    std::deque<Job> queue;
    bool isDraining = false;
    OutcomeHandler onOutcome;
    ScopedTask draining;

private:
    Task<SilentWidgetUpdateOutcome> run(Job job);
    Task<> drain();
};

Task<SilentWidgetUpdateOutcome> SilentWidgetUpdater::Core::run(Job job) {
    const std::shared_ptr<RemoteWidgetInstaller> installer = makeInstaller();
    co_await installer->start(job.request, job.expectation, true);
    const RemoteWidgetInstallState state = installer->state().get();
    if (std::holds_alternative<RemoteWidgetInstallCase::Installed>(state))
        co_return SilentWidgetUpdateOutcome::installed(job.id);
    if (std::holds_alternative<RemoteWidgetInstallCase::Review>(state)) {
        installer->reset();
        logger.notice("silent update needs consent id=%{public}s", job.id);
        co_return SilentWidgetUpdateOutcome::needsConsent(job.id);
    }
    if (const WidgetInstallError* error = state.error()) {
        logger.error("silent update failed id=%{public}s error=%{public}s", job.id,
                     std::string(error->what()));
        co_return SilentWidgetUpdateOutcome::failed(job.id, *error);
    }
    logger.error("silent update ended in a non-terminal state id=%{public}s", job.id);
    co_return SilentWidgetUpdateOutcome::failed(job.id,
                                                WidgetInstallError(WidgetInstallError::Kind::installFailed));
}

Task<> SilentWidgetUpdater::Core::drain() {
    while (true) {
        // The test and the end happen in one step, so a job queued at any other moment is reached.
        if (queue.empty()) {
            isDraining = false;
            co_return;
        }
        Job job = std::move(queue.front());
        queue.pop_front();
        const SilentWidgetUpdateOutcome outcome = co_await run(std::move(job));
        if (const OutcomeHandler handler = onOutcome)
            handler(outcome);
    }
}

SilentWidgetUpdater::SilentWidgetUpdater(InstallerFactory makeInstaller)
    : core_(std::make_shared<Core>(std::move(makeInstaller))) {}

SilentWidgetUpdater::~SilentWidgetUpdater() = default;

void SilentWidgetUpdater::enqueue(std::string id, WidgetInstallRequest request,
                                  WidgetDownloadExpectation expectation) {
    core_->queue.push_back({std::move(id), std::move(request), std::move(expectation)});
    if (!core_->isDraining)
        core_->startDraining();
}

void SilentWidgetUpdater::setOnOutcome(OutcomeHandler handler) {
    core_->onOutcome = std::move(handler);
}

const SilentWidgetUpdater::OutcomeHandler& SilentWidgetUpdater::onOutcome() const {
    return core_->onOutcome;
}

bool SilentWidgetUpdater::isDraining() const {
    return core_->isDraining;
}

std::size_t SilentWidgetUpdater::queuedCount() const {
    return core_->queue.size();
}

} // namespace lyrewave
