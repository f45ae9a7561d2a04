#include "LyrewaveKit/Widget/Install/SilentWidgetUpdater.h"

#include "Platform/Async/Spawn.h"
#include "Platform/Log/Logger.h"

#include <deque>

namespace lyrewave {

namespace {

constexpr Logger logger("Lyrewave", "WidgetInstall");

} // namespace

struct SilentWidgetUpdater::Core {
    struct Job {
        std::string id;
        WidgetInstallRequest request;
        WidgetDownloadExpectation expectation;
    };

    explicit Core(InstallerFactory factory) : makeInstaller(std::move(factory)) {}

    const InstallerFactory makeInstaller;
    std::deque<Job> queue;
    bool isDraining = false;
    OutcomeHandler onOutcome;

    static Task<SilentWidgetUpdateOutcome> run(std::shared_ptr<Core> self, Job job);
    static Task<> drain(std::shared_ptr<Core> self);
};

Task<SilentWidgetUpdateOutcome> SilentWidgetUpdater::Core::run(std::shared_ptr<Core> self, Job job) {
    const std::shared_ptr<RemoteWidgetInstaller> installer = self->makeInstaller();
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

Task<> SilentWidgetUpdater::Core::drain(std::shared_ptr<Core> self) {
    while (true) {
        // The test and the end happen in one step, so a job queued at any other moment is reached.
        if (self->queue.empty()) {
            self->isDraining = false;
            co_return;
        }
        Job job = std::move(self->queue.front());
        self->queue.pop_front();
        const SilentWidgetUpdateOutcome outcome = co_await run(self, std::move(job));
        if (const OutcomeHandler handler = self->onOutcome)
            handler(outcome);
    }
}

SilentWidgetUpdater::SilentWidgetUpdater(InstallerFactory makeInstaller)
    : core_(std::make_shared<Core>(std::move(makeInstaller))) {}

SilentWidgetUpdater::~SilentWidgetUpdater() = default;

void SilentWidgetUpdater::enqueue(std::string id, WidgetInstallRequest request,
                                  WidgetDownloadExpectation expectation) {
    core_->queue.push_back({std::move(id), std::move(request), std::move(expectation)});
    if (core_->isDraining)
        return;
    core_->isDraining = true;
    (void)spawn(mainExecutor(), [core = core_] { return Core::drain(core); });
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
