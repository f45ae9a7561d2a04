/*
 * Passes slider values through the throttle: what it releases is sent at once, what it holds back
 * waits for a single timer.
 */
#include "AddOnKit/Volume/VolumeSender.h"

namespace lyrewave {

VolumeSender::VolumeSender(Clock& clock, Send send) : clock_(clock), send_(std::move(send)) {}

void VolumeSender::send(int volume) {
    if (const auto now = throttle_.offer(volume, clock_.now()))
        send_(*now);
    else
        armTimer();
}

void VolumeSender::flush() {
    // Cancelled first, so the waiting value cannot go out after the final one.
    timer_.reset();
    if (const auto last = throttle_.flush())
        send_(*last);
}

void VolumeSender::stop() {
    timer_.reset();
    (void)throttle_.flush();
}

void VolumeSender::armTimer() {
    if (timer_)
        return;
    const auto deadline = throttle_.deadline();
    if (!deadline)
        return;
    // A deadline already past gives a zero delay, not a negative one.
    const Duration delay = std::max(Duration::zero(), *deadline - clock_.now());
    // The task lives in `timer_`, which cancels it with the sender: past its `co_await` `this` is alive.
    timer_ = spawn(mainExecutor(), [this, delay]() -> Task<> {
        co_await clock_.sleep(delay);
        // Empties `timer_` while keeping the running task alive to its end; otherwise `armTimer`
        // below would see a timer and return.
        const ScopedTask self = std::exchange(timer_, {});
        if (const auto value = throttle_.fire(clock_.now()))
            send_(*value);
        armTimer();
    });
}

} // namespace lyrewave
