#include "AddOnKit/Refresher/StateRefresher.h"

namespace lyrewave {

StateRefresher::StateRefresher(Clock& clock, std::function<void()> refresh)
    : clock_(clock), refresh_(std::move(refresh)) {}

void StateRefresher::setActive(bool isActive) {
    if (!isActive || isStopped_) {
        poll_.reset();
        return;
    }
    if (poll_)
        return;
    refresh_();
    // `refresh` may have stopped or deactivated the refresher.
    if (!isStopped_ && !poll_)
        poll_ = spawn(mainExecutor(), [this] { return pollLoop(); });
}

// Runs inside `poll_`, which cancels it with the refresher: past each `co_await` `this` is alive.
Task<> StateRefresher::pollLoop() {
    for (;;) {
        co_await clock_.sleep(pollInterval);
        refresh_();
    }
}

void StateRefresher::scheduleFollowUp() {
    if (isStopped_)
        return;
    followUp_ = spawn(mainExecutor(), [this]() -> Task<> {
        co_await clock_.sleep(followUpDelay);
        const ScopedTask self = std::exchange(followUp_, {});
        refresh_();
    });
}

void StateRefresher::stop() {
    isStopped_ = true;
    poll_.reset();
    followUp_.reset();
}

} // namespace lyrewave
