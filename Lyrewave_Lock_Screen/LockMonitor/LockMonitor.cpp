/*
 * Feeds two sources of lock signals, distributed notifications and the platform's lock state, into
 * one `notice` switch, which logs each signal and passes it to `onEvent`. Wakes come from the lock
 * state alone. `start` opens a shared gate that the lock state's callbacks check, and `stop` shuts
 * it, since the lock state itself is destroyed only later. Nothing here merges repeats: a lock
 * reported by both sources goes out twice.
 */
#include "Lyrewave_Lock_Screen/LockMonitor/LockMonitor.h"

#include "AddOnKit/Log/AddOnLog.h"
#include "Platform/Async/Executor.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"

namespace lyrewave {
namespace {

constexpr LockNotice notices[] = {LockNotice::locked, LockNotice::unlocked, LockNotice::lockUIShown,
                                  LockNotice::lockUIHidden};

} // namespace

LockMonitor::LockMonitor() : log_(AddOnLog::logger("presenter")) {}

void LockMonitor::start() {
    if (std::exchange(isStarted_, true))
        return;
    for (const LockNotice each : notices)
        distributed_.push_back(DistributedNotifications::observe(
            nameOf(each), [this, each](const NotificationInfo&) { notice(each); }));
    // The handlers may stop the monitor, which then closes the gate at once and ends the lock state later,
    // outside the lock state's own call.
    gate_ = std::make_shared<bool>(true);
    // The callbacks hold their own share of the gate, so they can still read it after the monitor
    // is gone and then leave `this` alone. Each start makes a new gate, so a restart can't reopen
    // the one that an earlier lock state holds.
    wakeObserver_ = std::make_unique<LockState>(LockState::Observer{
        .onNotice =
            [this, gate = gate_](LockNotice each) {
                if (*gate)
                    notice(each);
            },
        .onWake =
            [this, gate = gate_] {
                if (*gate)
                    woke();
            },
    });
    // Comes after the lock state is made, as `logSharedLockUIState` dereferences it.
    log_.info("lock monitor started; locked now %{bool}d", isScreenLockedNow());
    logSharedLockUIState();
}

void LockMonitor::stop() {
    if (!std::exchange(isStarted_, false))
        return;
    distributed_.clear();
    *gate_ = false;
    // The task owns the lock state until it runs, so a `stop` called from one of its callbacks
    // doesn't destroy it under that call.
    mainExecutor()->post([state = std::move(wakeObserver_)]() mutable { state.reset(); });
}

LockMonitor::~LockMonitor() {
    stop();
}

bool LockMonitor::isScreenLockedNow() const {
    // Before `start` and after `stop` there is no lock state to ask, so the static query answers
    // instead.
    return wakeObserver_ ? wakeObserver_->isLocked() : LockState::isLockedNow();
}

void LockMonitor::notice(LockNotice notice) {
    switch (notice) {
    case LockNotice::locked:
        return screenLocked();
    case LockNotice::unlocked:
        return screenUnlocked();
    case LockNotice::lockUIShown:
        return lockUIShown();
    case LockNotice::lockUIHidden:
        return lockUIHidden();
    }
}

void LockMonitor::screenLocked() {
    log_.info("lock: com.apple.screenIsLocked");
    send(PresentationEvents::Locked{});
}

void LockMonitor::screenUnlocked() {
    log_.info("unlock: com.apple.screenIsUnlocked");
    send(PresentationEvents::Unlocked{});
}

void LockMonitor::lockUIShown() {
    log_.info("lockui: shown");
    send(PresentationEvents::LockUIShown{});
}

void LockMonitor::lockUIHidden() {
    log_.info("lockui: hidden");
    send(PresentationEvents::LockUIHidden{});
}

void LockMonitor::woke() {
    // Read once, so the log line and the event carry the same answer.
    const bool isLocked = isScreenLockedNow();
    log_.info("wake: locked now %{bool}d", isLocked);
    logSharedLockUIState();
    send(PresentationEvents::Woke{isLocked});
}

void LockMonitor::logSharedLockUIState() const {
    // The session keeps no shared state of its own for the lock interface: the lock services' word is it.
    log_.info("lockui: shared state %llu", std::uint64_t{wakeObserver_->isLocked()});
}

void LockMonitor::send(const PresentationEvent& event) const {
    if (onEvent)
        onEvent(event);
}

} // namespace lyrewave
