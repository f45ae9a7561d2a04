#include "AddOnKit/Link/AddOnLink.h"

#include "AddOnKit/Log/AddOnLog.h"

namespace lyrewave {

AddOnLink::AddOnLink(AddOnIdentity identity, SendHello sendHello, Clock& clock,
                     std::function<void()> onRemovalRequested)
    : identity_(std::move(identity)),
      sendHello_(std::move(sendHello)),
      clock_(clock),
      onRemovalRequested_(std::move(onRemovalRequested)),
      log_(AddOnLog::logger("link")) {}

void AddOnLink::start() {
    if (isStopped_.get() || loop_)
        return;
    // Cancelled by `stop` or by the link's end; then `this` is never touched again.
    loop_ = spawn(mainExecutor(), [this]() -> Task<> {
        for (;;) {
            co_await sayHello();
            co_await clock_.sleep(helloInterval);
        }
    });
}

Task<> AddOnLink::sayHello() {
    if (isStopped_.get())
        co_return;
    if (inFlight_ && !inFlight_.handle()->isFinished())
        followUpRequested_ = true;
    else
        inFlight_ = spawn(mainExecutor(), [this] { return sendHellos(); });
    // A copy, as a later flight takes the member's place.
    const TaskHandle<> flight = *inFlight_.handle();
    co_await flight;
}

Task<> AddOnLink::sendHellos() {
    do {
        followUpRequested_ = false;
        LockScreenAddOnConfiguration answer = LockScreenAddOnConfiguration::locked;
        try {
            answer = co_await sendHello_(identity_.hello());
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            // The transport promises an answer; should it break that, this counts as no answer at all,
            // and the next hello tries again.
            log_.error("link: the hello failed: %{public}s", error);
        }
        if (isStopped_.get())
            break;
        apply(answer);
        // A removal stops the link, and its owner may have let it go on hearing of it.
        if (answer.removalRequested)
            co_return;
    } while (followUpRequested_ && !isStopped_.get());
    followUpRequested_ = false;
}

void AddOnLink::stop() {
    isStopped_.set(true);
    loop_.reset();
}

void AddOnLink::apply(const LockScreenAddOnConfiguration& answer) {
    if (answer != configuration_.get())
        log_.info(
            "Configuration: enabled %{bool}d, removal requested %{bool}d, minimum add-on version %{public}s",
            answer.isEnabled, answer.removalRequested, answer.minimumAddOnVersion);
    configuration_.set(answer);
    isConnected_.set(answer != LockScreenAddOnConfiguration::locked);
    allowsPlayer_.set(answer.isEnabled && !answer.removalRequested && identity_.supportsThisMacOS);

    if (answer.removalRequested && !isStopped_.get()) {
        log_.notice("Lyrewave asked for removal; no more hellos");
        stop();
        if (onRemovalRequested_)
            onRemovalRequested_();
    }
}

} // namespace lyrewave
