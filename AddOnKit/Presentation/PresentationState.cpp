/*
 * Folds one event into a copy of the presentation state and returns the copy, so the state it was
 * called on stays as it was. Lock and unlock events go through two helpers, and a wake event picks
 * one of them by the lock state it carries. The delay flag turns true only while locked with the
 * lock interface shown.
 */
#include "AddOnKit/Presentation/PresentationState.h"

#include "Platform/Base/Overloaded.h"

namespace lyrewave {

namespace {

PresentationState lock(PresentationState state) {
    // A repeated lock keeps an elapsed delay; a lock after an unlock starts the delay afresh.
    state.delayElapsed = state.isLocked && state.delayElapsed;
    // Has to follow the line above, which reads the old lock state to tell a repeated lock from a
    // fresh one.
    state.isLocked = true;
    return state;
}

PresentationState unlock(PresentationState state) {
    state.isLocked = false;
    state.isLockUIShown = false;
    state.delayElapsed = false;
    return state;
}

} // namespace

PresentationState PresentationState::reduce(const PresentationEvent& event) const {
    using namespace PresentationEvents;
    PresentationState next = *this;
    std::visit(
        Overloaded{
            [&](const Link& link) { next.allowsPlayer = link.allowsPlayer; },
            [&](const Music& music) { next.hasMusic = music.hasMusic; },
            [&](const Locked&) { next = lock(next); },
            [&](const Unlocked&) { next = unlock(next); },
            [&](const Woke& woke) { next = woke.isLocked ? lock(next) : unlock(next); },
            [&](const DelayElapsed&) { next.delayElapsed = delayElapsed || (isLocked && isLockUIShown); },
            [&](const LyrewaveQuit&) { next.hasMusic = false; },
            [&](const LockUIShown&) { next.isLockUIShown = true; },
            [&](const LockUIHidden&) {
                next.isLockUIShown = false;
                next.delayElapsed = false;
            },
        },
        event);
    return next;
}

} // namespace lyrewave
